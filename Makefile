# Thin wrapper over tools/ and CMake.  `make run` and `make test` set up
# everything they need on a fresh Debian 12 machine.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build build-program run test bench clean

deps:
	tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

# Everything: the program, the test programs and the benchmarks.
build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program alone (with the resources staged beside it).
build-program: configure
	cmake --build $(BUILD) -j $(JOBS) --target Nimbrel

run: build-program
	cd $(BUILD)/nimbrel && ./Nimbrel

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done; true

clean:
	rm -rf $(BUILD)
