# Quick start: `make run` builds and starts the program, `make test` builds
# and runs every test: the Linux suite, then the Windows suite (tarvel.exe
# cross-built with MinGW-w64 and tested under Wine).
BUILD ?= build
BUILD_WIN ?= build-win
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
WIN_TOOLCHAIN := cmake/mingw-w64-x86_64.cmake

.PHONY: all build build-windows run test test-linux test-windows test-sanitize fuzz clean diagram-example

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The Windows suite also reruns the Linux build's end-to-end test programs
# against tarvel.exe, so every configure names the Linux build in use.
build-windows:
	cmake -S . -B $(BUILD_WIN) -DCMAKE_TOOLCHAIN_FILE=$(WIN_TOOLCHAIN) \
	  -DCMAKE_BUILD_TYPE=Release -DTARVEL_HOST_BUILD_DIR=$(abspath $(BUILD))
	cmake --build $(BUILD_WIN) -j $(JOBS)

# On a UTF-8 terminal the code page 866 output goes through cp866run, which
# converts it chunk by chunk and keeps the program's exit status; anywhere
# else (a pipe, a file, another code page) the program runs as it is.
run: build
	@if [ -t 1 ] && [ "$$(locale charmap 2>/dev/null)" = "UTF-8" ]; then \
	  ./$(BUILD)/cp866run ./$(BUILD)/tarvel; \
	else \
	  ./$(BUILD)/tarvel; \
	fi

test: test-linux test-windows

# The README's picture (1000 kg, 15 m2, flag 1, 2 kg/cm2) drawn again by the
# current tarvel-diagram; a test checks that the committed one is current.
diagram-example: build
	./$(BUILD)/tarvel-diagram -o docs/tarvel-diagram-1000-15-1-2.svg 1000 15 1 2

test-linux: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# wine-session initialises the build's Wine prefix once and keeps Wine up
# for the whole ctest run.
test-windows: build build-windows
	$(BUILD_WIN)/wine-session ctest --test-dir $(BUILD_WIN) --output-on-failure -j $(JOBS)

# The whole suite again with AddressSanitizer and UndefinedBehaviorSanitizer
# (gcc), invariant assertions on; a finding aborts the test program or the
# program run under test.
BUILD_ASAN ?= build-asan
SANITIZER_ENV := ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 \
  UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1

$(BUILD_ASAN)/CMakeCache.txt:
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" -DTARVEL_SANITIZE=ON

test-sanitize: $(BUILD_ASAN)/CMakeCache.txt
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	$(SANITIZER_ENV) ctest --test-dir $(BUILD_ASAN) --output-on-failure -j $(JOBS)

# libFuzzer harnesses (clang), each run for FUZZ_SECONDS from the seed
# corpus in fuzz/corpus/NAME; what they learn stays in the build directory.
BUILD_FUZZ ?= build-fuzz
FUZZ_SECONDS ?= 45
FUZZERS := real_reader integer_reader real_field diagram_args

$(BUILD_FUZZ)/CMakeCache.txt:
	cmake -S . -B $(BUILD_FUZZ) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
	  -DTARVEL_FUZZ=ON -DTARVEL_TESTS=OFF

fuzz: $(BUILD_FUZZ)/CMakeCache.txt
	cmake --build $(BUILD_FUZZ) -j $(JOBS)
	@for name in $(FUZZERS); do \
	  mkdir -p $(BUILD_FUZZ)/corpus/$$name $(BUILD_FUZZ)/artifacts || exit 1; \
	  echo "fuzz_$$name: $(FUZZ_SECONDS) s"; \
	  $(SANITIZER_ENV) $(BUILD_FUZZ)/fuzz/fuzz_$$name -max_total_time=$(FUZZ_SECONDS) \
	    -artifact_prefix=$(BUILD_FUZZ)/artifacts/$$name- -print_final_stats=1 \
	    $(BUILD_FUZZ)/corpus/$$name fuzz/corpus/$$name || exit 1; \
	done

clean:
	rm -rf $(BUILD) $(BUILD_WIN) $(BUILD_ASAN) $(BUILD_FUZZ)

# What a whole typical run costs next to the floor of starting a process at
# all (bench/run.sh): instructions, wall time and peak memory of each, and
# the ratios against their targets.  Not a test: nothing here is timed by
# `make test`.
BUILD_BENCH ?= build-bench

.PHONY: bench
bench:
	bash bench/run.sh $(BUILD_BENCH)
