# The two set-up commands: `make play` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: play test deps configure build asan tsan fuzz fuzz-smoke bench clean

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

# The suite under AddressSanitizer and UndefinedBehaviorSanitizer;
# tests/lsan-suppressions.txt names the system-library leaks let through.
asan: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGAPSTRIDE_SANITIZE=address,undefined -DGAPSTRIDE_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)
	LSAN_OPTIONS="suppressions=$(CURDIR)/tests/lsan-suppressions.txt print_suppressions=0 $(LSAN_OPTIONS)" \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# The whole suite under ThreadSanitizer; tests/tsan-suppressions.txt holds
# the one report known to be false.
tsan: deps
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGAPSTRIDE_SANITIZE=thread -DGAPSTRIDE_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build build-tsan -j $(JOBS)
	TSAN_OPTIONS="suppressions=$(CURDIR)/tests/tsan-suppressions.txt second_deadlock_stack=1 $(TSAN_OPTIONS)" \
	  ctest --test-dir build-tsan --output-on-failure -j $(JOBS)

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAPSTRIDE_FUZZ=ON -DGAPSTRIDE_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets

# Every fuzz target for FUZZ_SECONDS (30) on its seeds, JOBS at a time.
fuzz-smoke: fuzz
	JOBS=$(JOBS) ./scripts/fuzz-smoke.sh build-fuzz

clean:
	rm -rf build build-asan build-tsan build-fuzz
