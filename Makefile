# Thin wrapper over the CMake presets. `make run` builds the game alone and plays; `make test`
# installs and builds everything and passes the tests.
BUILD := build

.PHONY: all deps build run test test-sanitize bench check format clean package

all: build

deps:
	@scripts/install-deps

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $$(nproc)

# Only the game and its sounds, with only the packages they need: no tests, no tools of ours.
run:
	@scripts/install-deps --run
	cmake --preset default >/dev/null
	cmake --build --preset default -j $$(nproc) --target gobix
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

bench: build
	bench/run-all $(BUILD)

# clang-tidy over the project's own sources, with the checked-in configuration.
check: build
	scripts/check $(BUILD)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) build-*
