# Thin wrapper over the CMake presets. `make run` plays, `make test` builds and passes the tests.
PRESET ?= default
BUILD  := build

.PHONY: all deps build run test bench check format clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET) -j $$(nproc)

run: build
	cd $(BUILD) && ./gobix

test: build
	ctest --preset $(PRESET)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) build-*
