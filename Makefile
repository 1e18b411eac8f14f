# Thin wrapper over the CMake presets. `make run` plays, `make test` builds and passes the tests.
BUILD := build

.PHONY: all deps build run test test-sanitize fuzz bench check format clean package

all: build

deps:
	@scripts/install-deps

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $$(nproc)

run: build
	cd $(BUILD) && ./gobix

test: build
	ctest --preset default

# The Debian package build/gobix_VERSION_ARCH.deb (CPack).
package: build
	cmake --build --preset default --target package

# The whole test suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $$(nproc)
	ctest --preset sanitize

# Every parser of outside input fuzzed with libFuzzer (clang, AddressSanitizer, UBSan) for
# FUZZ_SECONDS each, side by side; fails on a crash, leak, hang or broken property (fuzz/run).
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $$(nproc)
	fuzz/run build-fuzz $(FUZZ_SECONDS)

bench: build
	bench/run-all $(BUILD)

# clang-tidy over the project's own sources, with the checked-in configuration.
check: build
	scripts/check $(BUILD)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) build-*
