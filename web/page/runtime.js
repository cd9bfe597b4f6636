// Runs inside the program's script, before main (emcc --pre-js): puts the
// content packages page.js downloaded under /game, and mounts the player's
// saved progress on /save, read back from the page's IndexedDB first so the
// game starts with it. main waits for both (run dependencies).
//
// /save is written back to IndexedDB after every committed write of the
// game's store (Module.gapstrideStore.committed, called by the program), and
// when the page is hidden or closed. Where IndexedDB cannot be used (a
// private window), /save stays in memory: the game plays, and the page says
// once that progress will not be kept.
Module.onRuntimeInitialized = () => Module.gapstridePage.mark('program');
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  const page = Module.gapstridePage;

  addRunDependency('gapstride-content');
  Module.gapstridePackages.then((files) => {
    if (!files) return;  // page.js has said why; main never starts on missing content
    for (const file of files) {
      const path = '/game/' + file.path;
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, file.bytes);
    }
    page.mark('packages');
    removeRunDependency('gapstride-content');
  });

  const store = { persistent: false, syncing: false, again: false, failed: false };
  function keptInMemory(why) {
    console.warn('gapstride: saved progress is kept in memory only: ' + why);
    page.notice('This browser does not let the page keep data: your progress lasts until the page closes.');
  }
  function sync() {
    if (!store.persistent) return;
    if (store.syncing) {
      store.again = true;  // the next copy takes this write too
      return;
    }
    store.syncing = true;
    FS.syncfs(false, (error) => {
      store.syncing = false;
      if (error && !store.failed) {
        store.failed = true;
        keptInMemory(String(error));
      }
      if (store.again) {
        store.again = false;
        sync();
      }
    });
  }
  Module.gapstrideStore = { committed: sync };

  FS.mkdir('/save');
  addRunDependency('gapstride-store');
  let mounted = false;
  try {
    if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
    FS.mount(IDBFS, {}, '/save');
    mounted = true;
    FS.syncfs(true, (error) => {
      if (error) {
        FS.unmount('/save');
        keptInMemory(String(error));
      } else {
        store.persistent = true;
      }
      removeRunDependency('gapstride-store');
    });
  } catch (error) {
    if (mounted) FS.unmount('/save');
    keptInMemory(String(error));
    removeRunDependency('gapstride-store');
  }
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') sync();
  });
  window.addEventListener('pagehide', sync);
});

// Browsers start sound only after a gesture on the page: the first touch,
// click or key resumes SDL's audio context, and a hidden page suspends it.
(function () {
  function context() {
    return Module.SDL2 && Module.SDL2.audioContext;
  }
  function resume() {
    const ctx = context();
    if (ctx && ctx.state === 'suspended' && document.visibilityState === 'visible') ctx.resume();
  }
  for (const type of ['pointerup', 'touchend', 'mousedown', 'keydown']) {
    document.addEventListener(type, resume, { capture: true, passive: true });
  }
  document.addEventListener('visibilitychange', () => {
    const ctx = context();
    if (!ctx) return;
    if (document.visibilityState === 'hidden') {
      if (ctx.state === 'running') ctx.suspend();
    } else {
      resume();
    }
  });
})();
