// The page around the game: checks that the browser can run it, downloads
// the content packages with a progress bar (checking each against
// packages.json: size and CRC-32), starts the program (gapstride.js), and
// says plainly, on the page, whatever stops it: no WebAssembly, no WebGL, a
// package missing or damaged, a program that could not start.
//
// The program talks back through window.gapstridePage: state() as its
// screen changes (the loading bar goes at the first home screen), fault()
// when it cannot go on, notice() for a one-time remark.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  let faulted = false;
  let noticeTimer = 0;
  const noticesShown = new Set();

  const page = {
    firstSeen: {},
    // Milliseconds from navigation to the first time of each mark: the
    // packages in, the program started, the first frame of each screen.
    mark(name) {
      if (!(name in page.firstSeen)) page.firstSeen[name] = performance.now();
    },
    state(name) {
      if (faulted) return;
      page.mark(name);
      document.body.dataset.state = name;
      if (name !== 'loading') $('canvas').focus();
    },
    fault(title, detail) {
      if (faulted) return;
      faulted = true;
      document.body.dataset.state = 'error';
      $('loading').hidden = true;
      $('message-title').textContent = title;
      $('message-detail').textContent = detail || '';
      $('message').hidden = false;
      console.error('gapstride: ' + title + (detail ? ': ' + detail : ''));
    },
    // Shown once per text, for a few seconds.
    notice(text) {
      if (noticesShown.has(text)) return;
      noticesShown.add(text);
      const box = $('notice');
      box.textContent = text;
      box.hidden = false;
      clearTimeout(noticeTimer);
      noticeTimer = setTimeout(() => { box.hidden = true; }, 8000);
    },
    // Test builds only: the game's state for the browser test, each frame
    // (web/WebPageBridge.cpp says what it holds).
    testHook(json) {
      const hook = JSON.parse(json);
      if (faulted) hook.state = 'error';
      window.gapstrideTest = hook;
    },
    progress(done, total) {
      const share = total > 0 ? Math.min(1, done / total) : 0;
      $('bar-fill').style.width = (share * 100).toFixed(1) + '%';
      $('loading-text').textContent = 'Loading… ' + (done / 1048576).toFixed(1) + ' / ' + (total / 1048576).toFixed(1) + ' MB';
    },
  };
  window.gapstridePage = page;
  $('message-retry').addEventListener('click', () => location.reload());

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    page.fault('This browser cannot run Gapstride', 'It has no WebAssembly. Open the page in a current Chrome, Firefox or Safari.');
    return;
  }
  const probe = document.createElement('canvas');
  if (!(probe.getContext('webgl2') || probe.getContext('webgl'))) {
    page.fault('This browser cannot draw Gapstride', 'WebGL is off or missing. Turn on hardware acceleration, or open the page in another browser.');
    return;
  }

  // ---- the content packages ----

  const crcTable = (() => {
    const table = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
      let c = n;
      for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      table[n] = c >>> 0;
    }
    return table;
  })();
  function crc32(bytes) {
    let c = 0xffffffff;
    for (let i = 0; i < bytes.length; i++) c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }

  class PackageError extends Error {}

  async function fetchOrFail(url, what) {
    let response;
    try {
      response = await fetch(url, { cache: 'no-cache' });
    } catch (e) {
      throw new PackageError(what + ' could not be downloaded (the connection failed).');
    }
    if (!response.ok) throw new PackageError(what + ' could not be downloaded (HTTP ' + response.status + ').');
    return response;
  }

  // Reads the body, telling `onBytes` of each piece as it arrives.
  async function readAll(response, onBytes) {
    if (!response.body || !response.body.getReader) {
      const bytes = new Uint8Array(await response.arrayBuffer());
      onBytes(bytes.length);
      return bytes;
    }
    const reader = response.body.getReader();
    const parts = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      length += value.length;
      onBytes(value.length);
    }
    const bytes = new Uint8Array(length);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    return bytes;
  }

  async function fetchPackages() {
    const list = await (await fetchOrFail('packages.json', 'The package list')).json().catch(() => {
      throw new PackageError('The package list is damaged.');
    });
    const files = Array.isArray(list.files) ? list.files : [];
    if (!files.length) throw new PackageError('The package list names no packages.');
    const total = files.reduce((sum, f) => sum + f.size, 0);
    let done = 0;
    page.progress(0, total);
    return Promise.all(files.map(async (file) => {
      const what = 'The package "' + file.path + '"';
      const bytes = await readAll(await fetchOrFail(file.path, what), (n) => {
        done += n;
        page.progress(done, total);
      });
      if (bytes.length !== file.size || crc32(bytes) !== file.crc32) {
        throw new PackageError(what + ' arrived damaged (' + bytes.length + ' bytes, ' + file.size + ' expected, or their check failed).');
      }
      return { path: file.path, bytes };
    }));
  }

  function describe(error) {
    return error instanceof PackageError ? error.message : 'Something went wrong while loading: ' + error;
  }

  // ---- the program ----

  const canvas = $('canvas');
  // Without this a right click or a long press opens the browser's menu on the game.
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  window.Module = {
    canvas,
    gapstridePage: page,
    // Downloads start now, beside the program's own; null when they failed
    // (the page has said why).
    gapstridePackages: fetchPackages().catch((error) => {
      page.fault('The game could not be loaded', describe(error) + ' Check the connection and try again.');
      return null;
    }),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => page.fault('The game stopped', String(what)),
  };
  window.addEventListener('error', (e) => {
    if (e.target && e.target.tagName === 'SCRIPT') page.fault('The game could not be loaded', 'gapstride.js could not be downloaded.');
  }, true);
  const script = document.createElement('script');
  script.src = 'gapstride.js';
  document.body.appendChild(script);
})();
