# The two set-up commands: `make play` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: play test deps configure build content asan tsan fuzz fuzz-smoke bench clean web web-test serve-web web-deps

# Only the game and its content: the tests and benchmarks wait for `make test`.
play: configure
	cmake --build $(BUILD) -j $(JOBS) --target gapstride
	@./scripts/play.sh $(BUILD)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

deps:
	@./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The content (atlases, sounds, text, the packed bundles, the scenes), made in
# $(BUILD) only: the sanitizer and fuzz trees copy it from there.
content: configure
	cmake --build $(BUILD) -j $(JOBS) --target content_pack content_scenes
PREBUILT_CONTENT = -DGAPSTRIDE_PREBUILT_CONTENT=$(abspath $(BUILD))
# The sanitizer trees keep line tables only (-g1): a report still names every
# frame's file and line, and the objects are half the size (quicker to write
# and link). CMAKE_FLAGS="-DCMAKE_CXX_FLAGS_DEBUG=-g" brings full debug info back.
SANITIZER_DEBUG_INFO = -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1

# The suite under AddressSanitizer and UndefinedBehaviorSanitizer, built with
# clang and the fuzzer's coverage so that the same tree also links the fuzz
# targets (`make fuzz-smoke` runs them there): one sanitizer build serves both.
# tests/lsan-suppressions.txt names the system-library leaks let through.
ASAN_CONFIGURE = cmake -S . -B build-asan -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DGAPSTRIDE_SANITIZE=address,undefined -DGAPSTRIDE_FUZZ=ON -DGAPSTRIDE_BENCH=OFF \
  $(SANITIZER_DEBUG_INFO) $(PREBUILT_CONTENT) $(CMAKE_FLAGS)
asan: content
	$(ASAN_CONFIGURE)
	cmake --build build-asan -j $(JOBS)
	LSAN_OPTIONS="suppressions=$(CURDIR)/tests/lsan-suppressions.txt print_suppressions=0 $(LSAN_OPTIONS)" \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# The whole suite under ThreadSanitizer; tests/tsan-suppressions.txt holds
# the one report known to be false. Built at -O1, as ThreadSanitizer's own
# guide advises: the suite runs faster than at -O0 by more than the build
# costs, and every access it checks is still there.
TSAN_DEBUG_FLAGS = '-DCMAKE_C_FLAGS_DEBUG=-O1 -g1' '-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1'
tsan: content
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGAPSTRIDE_SANITIZE=thread -DGAPSTRIDE_BENCH=OFF \
	  $(TSAN_DEBUG_FLAGS) $(PREBUILT_CONTENT) $(CMAKE_FLAGS)
	cmake --build build-tsan -j $(JOBS)
	TSAN_OPTIONS="suppressions=$(CURDIR)/tests/tsan-suppressions.txt second_deadlock_stack=1 $(TSAN_OPTIONS)" \
	  ctest --test-dir build-tsan --output-on-failure -j $(JOBS)

# The fuzz targets alone, optimised, for long runs (build-fuzz/).
fuzz: content
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAPSTRIDE_FUZZ=ON -DGAPSTRIDE_BENCH=OFF $(PREBUILT_CONTENT) $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets

# Every fuzz target for FUZZ_SECONDS (30) on its seeds, JOBS at a time, as
# built in the ASan tree (after `make asan` nothing is left to build).
fuzz-smoke: content
	$(ASAN_CONFIGURE)
	cmake --build build-asan -j $(JOBS) --target fuzz_targets
	JOBS=$(JOBS) ./scripts/fuzz-smoke.sh build-asan

# The browser build (build-web/): WebAssembly libraries built from Debian
# sources into WEB_DEPS, the game's content from the desktop build in
# BUILD, the program and its page into build-web/site/.
WEB ?= build-web
WEB_DEPS ?= $(WEB)/deps
WEB_CMAKE_FLAGS ?=
PORT ?= 8080
web_prefix = $(abspath $(WEB_DEPS))/prefix
# $(call web_build,BUILD_DIR,SITE_DIR,TEST_HOOK)
define web_build
	EM_PKG_CONFIG_PATH=$(web_prefix)/lib/pkgconfig emcmake cmake -S . -B $(1) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_FIND_ROOT_PATH=$(web_prefix) -DCMAKE_PREFIX_PATH=$(web_prefix) \
	  "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch" \
	  -DGAPSTRIDE_WEB_CONTENT=$(abspath $(BUILD)) -DGAPSTRIDE_WEB_SITE=$(abspath $(2)) -DGAPSTRIDE_WEB_TEST_HOOK=$(3) \
	  $(WEB_CMAKE_FLAGS) > /dev/null
	NODE_PATH=$(CURDIR)/web/node_modules cmake --build $(1) -j $(JOBS)
endef

web-deps:
	@test -x scripts/build-web-deps.sh || { echo "make web: scripts/build-web-deps.sh is missing: the browser libraries' scripts are not in this tree" >&2; exit 1; }
	@./scripts/install-web-deps.sh
	@./scripts/build-web-deps.sh $(WEB_DEPS)

web: web-deps content
	$(call web_build,$(WEB)/game,$(WEB)/site,OFF)

# `make serve-web HOST=0.0.0.0` serves the local network too (README: on a phone).
serve-web: web
	@./scripts/serve-web.sh $(WEB)/site $(PORT)

# The test build (its page exposes the game's state) played in headless Chromium.
web-test: web-deps content
	$(call web_build,$(WEB)/game-test,$(WEB)/site-test,ON)
	NODE_PATH=$(CURDIR)/web/node_modules node web/test/browser-test.mjs $(WEB)/site-test $(WEB)/screenshots

clean:
	rm -rf build build-asan build-tsan build-fuzz build-web
