# The two set-up commands: `make play` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: play test deps configure build content asan tsan fuzz fuzz-smoke bench clean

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
# the one report known to be false.
tsan: content
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGAPSTRIDE_SANITIZE=thread -DGAPSTRIDE_BENCH=OFF \
	  $(SANITIZER_DEBUG_INFO) $(PREBUILT_CONTENT) $(CMAKE_FLAGS)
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

clean:
	rm -rf build build-asan build-tsan build-fuzz
