# Quick start: `make run` builds and starts the program, `make test` builds
# and runs every test: the Linux suite, then the Windows suite (tarvel.exe
# cross-built with MinGW-w64 and tested under Wine), then the aarch64 suite
# (tarvel cross-built for 64-bit ARM Linux and tested under qemu-user),
# then the web suite (both commands built as WebAssembly modules and tested
# under Node's WASI).
# `make help` lists every target.
#
# Each target first has tools/install-deps install the Debian packages its
# groups name (see there), then configures its build directory from one of
# the variants in CMakePresets.json if needed, then builds and runs:
#   release          build/            the commands as shipped (run, build, install, package)
#   tests            build-tests/      the Linux suite, assertions on
#   sanitize         build-asan/       the Linux suite under ASan and UBSan
#   fuzz             build-fuzz/       the libFuzzer harnesses, as ctest tests
#   windows          build-win/        the Windows suite under Wine
#   windows-release  build-win-release/  the Windows commands as shipped (the zip)
#   aarch64          build-arm64/      the aarch64 suite under qemu-user
# A new variant is a preset there, a directory variable and a configure
# line here: $(call configure,PRESET,DIR,OPTIONS).
SRC := $(patsubst %/,%,$(dir $(abspath $(lastword $(MAKEFILE_LIST)))))
BUILD ?= $(SRC)/build
BUILD_TESTS ?= $(SRC)/build-tests
BUILD_WIN ?= $(SRC)/build-win
BUILD_WIN_RELEASE ?= $(SRC)/build-win-release
BUILD_ARM64 ?= $(SRC)/build-arm64
BUILD_ASAN ?= $(SRC)/build-asan
BUILD_FUZZ ?= $(SRC)/build-fuzz
BUILD_BENCH ?= $(SRC)/build-bench
BUILD_WEB ?= $(SRC)/build-web
# Parallel jobs of every build and ctest run: all cores unless told.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Extra options for every configure, e.g. CMAKE_ARGS=-DCMAKE_CXX_COMPILER=clang++;
# they reach a build directory configured before as well.
CMAKE_ARGS ?=
PREFIX ?= /usr/local
DESTDIR ?=

DEPS := bash $(SRC)/tools/install-deps

# The commands the project ships, as cmake/commands.cmake lists them.
COMMANDS := $(shell sed -n 's/^set(TARVEL_COMMANDS \(.*\))$$/\1/p' $(SRC)/cmake/commands.cmake)

# $(call configure,PRESET,DIR,OPTIONS): configures DIR from PRESET with
# OPTIONS and CMAKE_ARGS, unless it was configured so already.  The stamp
# holds what the last configure was given, so that other options (a new
# CMAKE_ARGS, say) configure again; it is written only after a configure
# succeeded, so one that failed (a missing package, say) is done again by
# the next make instead of leaving DIR broken.  Options once given stay in
# DIR's cache, as with cmake itself, until given otherwise.
define configure
	@stamp='$(2)/tarvel-configured'; want='$(1) $(3) $(CMAKE_ARGS)'; \
	if [ ! -f '$(2)/CMakeCache.txt' ] || [ "$$(cat "$$stamp" 2>/dev/null)" != "$$want" ]; then \
	  rm -f "$$stamp"; \
	  cmake -S '$(SRC)' --preset $(1) -B '$(2)' $(3) $(CMAKE_ARGS) || exit 1; \
	  printf '%s\n' "$$want" >"$$stamp"; \
	fi
endef

# The builds' own makes need not say which directory they enter.
MAKEFLAGS += --no-print-directory

# Every target runs its steps in order; the builds and ctest run in
# parallel themselves.
.NOTPARALLEL:
.PHONY: help all build build-tests run-diagram run-table build-windows build-arm64 build-wasm run test test-linux test-unit test-windows \
  test-arm64 test-wasm test-web web scorm serve web-screenshot test-sanitize fuzz bench bench-web install package package-windows \
  diagram-example clean

all: build ## the same as build

help: ## list the targets
	@awk -F ':.*## ' '/^[a-z][a-z0-9-]*:.*## / { printf "  make %-16s %s\n", $$1, $$2 }' $(MAKEFILE_LIST)
	@echo 'Variables (make VAR=value TARGET):'
	@echo '  JOBS=N             parallel jobs of the builds and test runs (default: all cores, as nproc counts them)'
	@echo '  CMAKE_ARGS=...     extra options for every configure, also of a build directory configured before'
	@echo '  FUZZ_SECONDS=N     how long each fuzz harness runs (default: $(FUZZ_SECONDS))'
	@echo '  PREFIX, DESTDIR    where make install installs (default: /usr/local, no DESTDIR)'
	@echo '  BUILD, BUILD_TESTS, BUILD_WIN, ...  the build directories (build/, build-tests/, build-win/, ...)'

# make run builds tarvel alone, so that its first prompt comes as soon as
# that one program is built; the other commands when they are asked for.
run: ## build tarvel alone (no tests) and start it in the current directory
	@$(DEPS) run
	$(call configure,release,$(BUILD),)
	@cmake --build $(BUILD) -j $(JOBS) --target tarvel
	@$(BUILD)/tarvel

run-diagram: ## build tarvel-diagram alone and run it with ARGS (make run-diagram ARGS="1000 15 1 2")
	@$(DEPS) run
	$(call configure,release,$(BUILD),)
	@cmake --build $(BUILD) -j $(JOBS) --target tarvel-diagram
	$(BUILD)/tarvel-diagram $(ARGS)

run-table: ## build tarvel-table alone and run it with ARGS (make run-table ARGS="-o answers.csv class.csv")
	@$(DEPS) run
	$(call configure,release,$(BUILD),)
	@cmake --build $(BUILD) -j $(JOBS) --target tarvel-table
	$(BUILD)/tarvel-table $(ARGS)

build: ## build the commands (cmake/commands.cmake) alone into build/ (needs only a compiler, CMake and make)
	@$(DEPS) run
	$(call configure,release,$(BUILD),)
	cmake --build $(BUILD) -j $(JOBS) --target $(COMMANDS)

# build-tests/ serves two kinds of target.  The whole Linux suite
# (build-tests, test-linux, test, and the cross suites, which rerun its
# programs) first installs every group it needs and configures with
# TARVEL_REQUIRE_ALL_TESTS=ON: a test whose optional part (a JSON reader,
# libpng, Chromium, xmllint, Node, npm: cmake/tarvel_test.cmake) is not
# found fails the configure instead of being left out, so nothing is
# skipped unseen.  test-unit installs only the unit group (the compiler,
# CMake, GoogleTest), configures with the option OFF (a test whose part is
# missing is left out, with a line saying so) and builds the unit tests'
# programs alone.  The option is part of what the configure stamp holds,
# so going from one kind of target to the other configures again: the
# parts installed since are found then (CMake looks again for what it did
# not find before).
SUITE_OPTIONS := -DTARVEL_REQUIRE_ALL_TESTS=ON
UNIT_OPTIONS := -DTARVEL_REQUIRE_ALL_TESTS=OFF

build-tests: ## build the commands and the Linux test programs into build-tests/ (assertions on)
	@$(DEPS) run test diagram
	@command -v npm >/dev/null 2>&1 || $(DEPS) npm
	$(call configure,tests,$(BUILD_TESTS),$(SUITE_OPTIONS))
	cmake --build $(BUILD_TESTS) -j $(JOBS)

# The Windows suite also reruns the Linux build's end-to-end test programs
# against tarvel.exe, so its configure names the Linux build in use.
build-windows: ## cross-build tarvel.exe, tarvel-diagram.exe and the Windows test programs into build-win/
	@$(DEPS) run win
	$(call configure,windows,$(BUILD_WIN),-DTARVEL_HOST_BUILD_DIR=$(BUILD_TESTS))
	cmake --build $(BUILD_WIN) -j $(JOBS)

# The aarch64 suite likewise reruns the Linux build's end-to-end test
# programs against the aarch64 tarvel under qemu-user.
build-arm64: ## cross-build the aarch64 tarvel, tarvel-diagram (static) and the test programs into build-arm64/
	@$(DEPS) run arm64
	$(call configure,aarch64,$(BUILD_ARM64),-DTARVEL_HOST_BUILD_DIR=$(BUILD_TESTS))
	cmake --build $(BUILD_ARM64) -j $(JOBS)

# The WebAssembly modules (WASI command modules, run by any WASI runtime:
# `node tools/wasi-run.mjs build-web/tarvel.wasm` at a console).  Their
# suite runs the unit tests built as modules under Node's node:wasi and
# reruns the Linux build's end-to-end test programs against the program
# modules, so the configure names the Linux build in use.
# One configuration serves both targets, as for aarch64: the modules the
# page ships are the ones the suite tests.
build-wasm: ## build tarvel.wasm and tarvel-diagram.wasm (WebAssembly, WASI) into build-web/
	@$(DEPS) run wasm
	$(call configure,wasm,$(BUILD_WEB),-DTARVEL_HOST_BUILD_DIR=$(BUILD_TESTS))
	cmake --build $(BUILD_WEB) -j $(JOBS) --target $(COMMANDS)

test-wasm: build-tests ## build the WebAssembly modules and their tests, run them under Node with the Linux whole-run suites
	@$(DEPS) run wasm
	$(call configure,wasm,$(BUILD_WEB),-DTARVEL_HOST_BUILD_DIR=$(BUILD_TESTS))
	cmake --build $(BUILD_WEB) -j $(JOBS)
	ctest --test-dir $(BUILD_WEB) --output-on-failure -j $(JOBS)

# The page (web/): its npm packages exactly as web/package-lock.json pins
# them, bundled with the two modules into build-web/site/ and the one
# self-contained build-web/tarvel.html.  Debian's nodejs comes without npm,
# which is a package of its own there; a Node that brings its own npm
# (and conflicts with Debian's) is left alone.  No package's install script
# runs: esbuild's only checks for its binary, which it finds without it.
WEB := $(SRC)/web
WEB_INSTALLED := $(WEB)/node_modules/.tarvel-installed
PORT ?= 8017

$(WEB_INSTALLED): $(WEB)/package-lock.json $(WEB)/package.json
	@$(DEPS) wasm
	@command -v npm >/dev/null 2>&1 || $(DEPS) npm
	cd $(WEB) && npm ci --no-audit --no-fund --ignore-scripts
	@touch $@

web: build-wasm $(WEB_INSTALLED) ## the page: build-web/site/ (for any static host) and build-web/tarvel.html (one file, opens from disk)
	node $(WEB)/build.mjs --modules $(BUILD_WEB) --out $(BUILD_WEB)

# The page as an LMS activity: a SCORM package of the built site, the same
# bytes as the page's «Пакет для LMS» makes for the same choices.
# LANG, the task's language, is also the locale's variable: en or en_* is
# English, anything else (ru, ru_RU.UTF-8, C) Russian.
SCORM ?= 2004
TRIES ?= 3
SCORM_LANG = $(if $(filter en%,$(LANG)),en,ru)
scorm: web ## the SCORM package build-web/tarvel-scorm-SEED.zip (make scorm SEED=S [SCORM=1.2|2004] [TRIES=3] [LANG=ru])
	@test -n '$(SEED)' || { echo 'make scorm: give the set'"'"'s seed: make scorm SEED=123456789'; exit 2; }
	node $(WEB)/scorm.mjs --site $(BUILD_WEB)/site --out $(BUILD_WEB) --seed='$(SEED)' --form='$(SCORM)' --tries='$(TRIES)' --lang='$(SCORM_LANG)'

serve: web ## serve build-web/site/ on 127.0.0.1 (PORT=8017) and print its address
	node $(WEB)/serve.mjs $(BUILD_WEB)/site $(PORT)

# The page's suite drives Debian's headless Chromium (the diagram group)
# and holds what the page shows to the Linux programs of the test build.
test-web: test-wasm web ## the web suite: the WebAssembly modules under Node, then the page in headless Chromium
	@$(DEPS) diagram
	TARVEL_BUILD=$(BUILD_TESTS) TARVEL_WEB=$(BUILD_WEB) node --test --test-concurrency=1 $(WEB)/test/

test: ## build everything and run the Linux suite, then the Windows suite under Wine, the aarch64 suite under qemu-user, the web suite
	@$(DEPS) run test diagram win arm64 wasm
	@$(MAKE) --no-print-directory test-linux test-windows test-arm64 test-web

test-linux: build-tests ## build and run the Linux suite only
	ctest --test-dir $(BUILD_TESTS) --output-on-failure -j $(JOBS)

test-unit: ## build and run the fast unit tests only (ctest -L unit; needs only a compiler, CMake and GoogleTest)
	@$(DEPS) run unit
	$(call configure,tests,$(BUILD_TESTS),$(UNIT_OPTIONS))
	cmake --build $(BUILD_TESTS) -j $(JOBS) --target unit-tests
	ctest --test-dir $(BUILD_TESTS) --output-on-failure -j $(JOBS) -L unit

# wine-session initialises the build's Wine prefix once and keeps Wine up
# for the whole ctest run.  Now and then Wine fails to start a program at
# all (no output, status 1, something neither the program nor a test
# program ever does): that start alone is tried again, by the launchers
# (build-win/wine-test for the test programs, tests/e2e_support.h for the
# program); any other failure fails at once.
test-windows: build-tests build-windows ## build and run the Windows suite under Wine only
	$(BUILD_WIN)/wine-session ctest --test-dir $(BUILD_WIN) --output-on-failure -j $(JOBS)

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
	@command -v npm >/dev/null 2>&1 || $(DEPS) npm
	$(call configure,sanitize,$(BUILD_ASAN),$(SUITE_OPTIONS))
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	$(SANITIZER_ENV) ctest --test-dir $(BUILD_ASAN) --output-on-failure -j $(JOBS)

# libFuzzer harnesses (clang), each a ctest test (label fuzz) that runs for
# FUZZ_SECONDS from the seed corpus in fuzz/corpus/NAME; what they learn
# stays in the build directory, a crashing input in build-fuzz/artifacts/.
FUZZ_SECONDS ?= 45

fuzz: ## run each libFuzzer harness for FUZZ_SECONDS (45) from its seed corpus
	@$(DEPS) run fuzz
	$(call configure,fuzz,$(BUILD_FUZZ),-DTARVEL_FUZZ_SECONDS=$(FUZZ_SECONDS))
	cmake --build $(BUILD_FUZZ) -j $(JOBS)
	ctest --test-dir $(BUILD_FUZZ) --output-on-failure -j $(JOBS) -L fuzz

# What a whole typical run costs next to the floor of starting a process at
# all (bench/run.sh): instructions, wall time and peak memory of each, and
# the ratios against their targets; then the class table (bench/table.sh):
# a million rows on one thread and on every core, the same bytes, beside
# the model alone in a loop; then the page's timings.  Not a test: nothing
# here is timed by `make test`.
bench: ## measure a typical run against the floor of starting a process, tarvel-table's rows per second and memory, make run's first prompt and the page's timings (not a test)
	@$(DEPS) run bench
	bash $(SRC)/bench/run.sh $(BUILD_BENCH)
	bash $(SRC)/bench/table.sh $(BUILD_BENCH)
	bash $(SRC)/bench/first-prompt.sh
	@$(MAKE) --no-print-directory bench-web

# The README's picture of the page, taken again in headless Chromium.
web-screenshot: web ## take docs/web-page.png (a desktop) and docs/web-page-phone.png (a phone) of the page again
	@$(DEPS) diagram
	node $(WEB)/screenshot.mjs $(BUILD_WEB) $(SRC)/docs

bench-web: web build ## the page's timings in headless Chromium (first prompt beside xterm.js alone, each Enter, a slider, the table worker's rows per second, 726,000 rows beside the command) and every file's size
	@$(DEPS) diagram
	TARVEL_TABLE=$(BUILD)/tarvel-table node $(WEB)/bench.mjs $(BUILD_WEB)

# The README's picture, the Russian one, drawn again by the current
# tarvel-diagram; a test checks that the committed one is current.
diagram-example: build ## draw docs/tarvel-diagram-1000-15-1-2.svg, the README's picture, again
	$(BUILD)/tarvel-diagram --lang ru -o $(SRC)/docs/tarvel-diagram-1000-15-1-2.svg 1000 15 1 2

# cmake --install honours DESTDIR from the environment.
install: ## install the commands, their manual pages, README and licence under PREFIX (/usr/local), DESTDIR honoured
	@$(DEPS) run
	$(call configure,release,$(BUILD),)
	cmake --build $(BUILD) -j $(JOBS) --target installables
	DESTDIR='$(DESTDIR)' cmake --install $(BUILD) --prefix '$(PREFIX)'

package: ## build the Debian package build/tarvel_VERSION_amd64.deb
	@$(DEPS) run
	$(call configure,release,$(BUILD),)
	cmake --build $(BUILD) -j $(JOBS) --target installables
	cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/tarvel_*.deb

package-windows: ## build the Windows zip build-win-release/tarvel-VERSION-win64.zip (the .exe files, README.txt, licence)
	@$(DEPS) run win-build
	$(call configure,windows-release,$(BUILD_WIN_RELEASE),)
	cmake --build $(BUILD_WIN_RELEASE) -j $(JOBS) --target installables
	cd $(BUILD_WIN_RELEASE) && cpack -G ZIP
	@ls $(BUILD_WIN_RELEASE)/tarvel-*-win64.zip

clean: ## remove every build directory
	rm -rf $(BUILD) $(BUILD_TESTS) $(BUILD_WIN) $(BUILD_WIN_RELEASE) $(BUILD_ARM64) $(BUILD_ASAN) $(BUILD_FUZZ) \
	  $(BUILD_BENCH) $(BUILD_WEB)
