# Quick start: `make run` builds and starts the program, `make test` builds
# and runs every test: the Linux suite, then the Windows suite (tarvel.exe
# cross-built with MinGW-w64 and tested under Wine), then the aarch64 suite
# (tarvel cross-built for 64-bit ARM Linux and tested under qemu-user).
# `make help` lists every target.
#
# Each target first has tools/install-deps install the Debian packages its
# groups name (see there), then configures its build directory if needed:
# the program alone (TARVEL_TESTS=OFF: no GoogleTest) unless the target
# runs tests.  A build directory configured for the tests serves the
# program-only targets as well.
SRC := $(patsubst %/,%,$(dir $(abspath $(lastword $(MAKEFILE_LIST)))))
BUILD ?= $(SRC)/build
BUILD_WIN ?= $(SRC)/build-win
BUILD_ARM64 ?= $(SRC)/build-arm64
BUILD_ASAN ?= $(SRC)/build-asan
BUILD_FUZZ ?= $(SRC)/build-fuzz
BUILD_BENCH ?= $(SRC)/build-bench
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
WIN_TOOLCHAIN := $(SRC)/cmake/mingw-w64-x86_64.cmake
ARM64_TOOLCHAIN := $(SRC)/cmake/aarch64-linux-gnu.cmake
# Extra options for every configure, e.g. CMAKE_ARGS=-DCMAKE_CXX_COMPILER=clang++
CMAKE_ARGS ?=
PREFIX ?= /usr/local
DESTDIR ?=

DEPS := bash $(SRC)/tools/install-deps

# $(call configure,DIR,TESTS,OPTIONS): configures DIR with TARVEL_TESTS=TESTS
# unless it is configured already, with the tests if TESTS is ON.  The
# stamp is written only after a configure succeeded, so one that failed
# (a missing package, say) is done again by the next make instead of
# leaving DIR broken.
define configure
	@stamp='$(1)/tarvel-configured'; \
	if [ ! -f "$$stamp" ] || [ ! -f '$(1)/CMakeCache.txt' ] || { [ '$(2)' = ON ] && ! grep -qx ON "$$stamp"; }; then \
	  rm -f "$$stamp"; \
	  cmake -S '$(SRC)' -B '$(1)' -DCMAKE_BUILD_TYPE=Release -DTARVEL_TESTS=$(2) $(3) $(CMAKE_ARGS) || exit 1; \
	  echo '$(2)' >"$$stamp"; \
	fi
endef

# The builds' own makes need not say which directory they enter.
MAKEFLAGS += --no-print-directory

# Every target runs its steps in order; the builds and ctest run in
# parallel themselves.
.NOTPARALLEL:
.PHONY: help all build build-tests build-windows build-arm64 run test test-linux test-windows \
  test-arm64 test-sanitize fuzz bench install package package-windows diagram-example clean

all: build ## the same as build

help: ## list the targets
	@awk -F ':.*## ' '/^[a-z][a-z0-9-]*:.*## / { printf "  make %-16s %s\n", $$1, $$2 }' $(MAKEFILE_LIST)

run: build ## build the commands (no tests) and start tarvel in the current directory
	@$(BUILD)/tarvel

build: ## build tarvel and tarvel-diagram alone into build/ (needs only a compiler, CMake and make)
	@$(DEPS) run
	$(call configure,$(BUILD),OFF,)
	cmake --build $(BUILD) -j $(JOBS) --target tarvel tarvel-diagram

build-tests: ## build the commands and the Linux test programs
	@$(DEPS) run test diagram
	$(call configure,$(BUILD),ON,)
	cmake --build $(BUILD) -j $(JOBS)

# The Windows suite also reruns the Linux build's end-to-end test programs
# against tarvel.exe, so its configure names the Linux build in use.
build-windows: ## cross-build tarvel.exe, tarvel-diagram.exe and the Windows test programs into build-win/
	@$(DEPS) run win
	$(call configure,$(BUILD_WIN),ON,-DCMAKE_TOOLCHAIN_FILE=$(WIN_TOOLCHAIN) -DTARVEL_HOST_BUILD_DIR=$(BUILD))
	cmake --build $(BUILD_WIN) -j $(JOBS)

# The aarch64 suite likewise reruns the Linux build's end-to-end test
# programs against the aarch64 tarvel under qemu-user.
build-arm64: ## cross-build the aarch64 tarvel, tarvel-diagram (static) and the test programs into build-arm64/
	@$(DEPS) run arm64
	$(call configure,$(BUILD_ARM64),ON,-DCMAKE_TOOLCHAIN_FILE=$(ARM64_TOOLCHAIN) -DTARVEL_HOST_BUILD_DIR=$(BUILD))
	cmake --build $(BUILD_ARM64) -j $(JOBS)

test: ## build everything and run the Linux suite, then the Windows suite under Wine, then the aarch64 suite under qemu-user
	@$(DEPS) run test diagram win arm64
	@$(MAKE) --no-print-directory test-linux test-windows test-arm64

test-linux: build-tests ## build and run the Linux suite only
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# wine-session initialises the build's Wine prefix once and keeps Wine up
# for the whole ctest run.  Now and then Wine fails to start a program at
# all (no output, status 1, something the program itself never does): a
# failed Windows test is run again, up to three times in all, so only a
# failure that repeats fails the suite.
test-windows: build-tests build-windows ## build and run the Windows suite under Wine only
	$(BUILD_WIN)/wine-session ctest --test-dir $(BUILD_WIN) --output-on-failure -j $(JOBS) \
	  --repeat until-pass:3

# The cross-built test programs run under qemu-user (the toolchain file
# names it as the emulator), the end-to-end ones natively against the
# aarch64 tarvel under it.
test-arm64: build-tests build-arm64 ## build and run the aarch64 suite under qemu-user only
	ctest --test-dir $(BUILD_ARM64) --output-on-failure -j $(JOBS)

# The whole suite again with AddressSanitizer and UndefinedBehaviorSanitizer
# (gcc), invariant assertions on; a finding aborts the test program or the
# program run under test.
SANITIZER_ENV := ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 \
  UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1

test-sanitize: ## the Linux suite again under the address and undefined-behaviour sanitizers
	@$(DEPS) run test diagram
	$(call configure,$(BUILD_ASAN),ON,-DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" -DTARVEL_SANITIZE=ON)
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	$(SANITIZER_ENV) ctest --test-dir $(BUILD_ASAN) --output-on-failure -j $(JOBS)

# libFuzzer harnesses (clang), each run for FUZZ_SECONDS from the seed
# corpus in fuzz/corpus/NAME; what they learn stays in the build directory.
FUZZ_SECONDS ?= 45
FUZZERS := real_reader integer_reader real_field diagram_args

fuzz: ## run each libFuzzer harness for FUZZ_SECONDS (45) from its seed corpus
	@$(DEPS) run fuzz
	$(call configure,$(BUILD_FUZZ),OFF,-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DTARVEL_FUZZ=ON)
	cmake --build $(BUILD_FUZZ) -j $(JOBS)
	@for name in $(FUZZERS); do \
	  mkdir -p $(BUILD_FUZZ)/corpus/$$name $(BUILD_FUZZ)/artifacts || exit 1; \
	  echo "fuzz_$$name: $(FUZZ_SECONDS) s"; \
	  $(SANITIZER_ENV) $(BUILD_FUZZ)/fuzz/fuzz_$$name -max_total_time=$(FUZZ_SECONDS) \
	    -artifact_prefix=$(BUILD_FUZZ)/artifacts/$$name- -print_final_stats=1 \
	    $(BUILD_FUZZ)/corpus/$$name $(SRC)/fuzz/corpus/$$name || exit 1; \
	done

# What a whole typical run costs next to the floor of starting a process at
# all (bench/run.sh): instructions, wall time and peak memory of each, and
# the ratios against their targets; then the class table (bench/table.sh):
# a million rows on one thread and on every core, the same bytes, beside
# the model alone in a loop.  Not a test: nothing here is timed by `make
# test`.
bench: ## measure a typical run against the floor of starting a process, and tarvel-table's rows per second (not a test)
	@$(DEPS) run bench
	bash $(SRC)/bench/run.sh $(BUILD_BENCH)
	bash $(SRC)/bench/table.sh $(BUILD_BENCH)

# The README's picture drawn again by the current tarvel-diagram; a test
# checks that the committed one is current.
diagram-example: build ## draw docs/tarvel-diagram-1000-15-1-2.svg, the README's picture, again
	$(BUILD)/tarvel-diagram -o $(SRC)/docs/tarvel-diagram-1000-15-1-2.svg 1000 15 1 2

# cmake --install honours DESTDIR from the environment.
install: ## install the commands, their manual pages, README and licence under PREFIX (/usr/local), DESTDIR honoured
	@$(DEPS) run
	$(call configure,$(BUILD),OFF,)
	cmake --build $(BUILD) -j $(JOBS) --target installables
	DESTDIR='$(DESTDIR)' cmake --install $(BUILD) --prefix '$(PREFIX)'

package: ## build the Debian package build/tarvel_VERSION_amd64.deb
	@$(DEPS) run
	$(call configure,$(BUILD),OFF,)
	cmake --build $(BUILD) -j $(JOBS) --target installables
	cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/tarvel_*.deb

package-windows: ## build the Windows zip build-win/tarvel-VERSION-win64.zip (the .exe files, README.txt, licence)
	@$(DEPS) run win-build
	$(call configure,$(BUILD_WIN),OFF,-DCMAKE_TOOLCHAIN_FILE=$(WIN_TOOLCHAIN))
	cmake --build $(BUILD_WIN) -j $(JOBS) --target installables
	cd $(BUILD_WIN) && cpack -G ZIP
	@ls $(BUILD_WIN)/tarvel-*-win64.zip

clean: ## remove every build directory
	rm -rf $(BUILD) $(BUILD_WIN) $(BUILD_ARM64) $(BUILD_ASAN) $(BUILD_FUZZ) $(BUILD_BENCH)
