# Quick start: `make run` builds and starts the program, `make test` builds
# and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# On a UTF-8 terminal the code page 866 output goes through cp866run, which
# converts it chunk by chunk and keeps the program's exit status; anywhere
# else (a pipe, a file, another code page) the program runs as it is.
run: build
	@if [ -t 1 ] && [ "$$(locale charmap 2>/dev/null)" = "UTF-8" ]; then \
	  ./$(BUILD)/cp866run ./$(BUILD)/tarvel; \
	else \
	  ./$(BUILD)/tarvel; \
	fi

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
