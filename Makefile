# Quick start: `make run` builds and starts the program, `make test` builds
# and runs every test: the Linux suite, then the Windows suite (tarvel.exe
# cross-built with MinGW-w64 and tested under Wine).
BUILD ?= build
BUILD_WIN ?= build-win
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
WIN_TOOLCHAIN := cmake/mingw-w64-x86_64.cmake

.PHONY: all build build-windows run test test-linux test-windows clean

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

test-linux: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# wine-session initialises the build's Wine prefix once and keeps Wine up
# for the whole ctest run.
test-windows: build build-windows
	$(BUILD_WIN)/wine-session ctest --test-dir $(BUILD_WIN) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(BUILD_WIN)

# What a whole typical run costs next to the floor of starting a process at
# all (bench/run.sh): instructions, wall time and peak memory of each, and
# the ratios against their targets.  Not a test: nothing here is timed by
# `make test`.
BUILD_BENCH ?= build-bench

.PHONY: bench
bench:
	bash bench/run.sh $(BUILD_BENCH)
