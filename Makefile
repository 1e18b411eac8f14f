# Thin wrapper over the CMake presets. `make run` builds the game alone and plays; `make test`
# installs and builds everything and passes the tests.
BUILD := build
WEB := build-web
# The port of `make web-run`'s server on 127.0.0.1.
PORT ?= 8000

.PHONY: all deps build run web web-run serve test test-sanitize fuzz bench check format format-check clean package mutate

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

# The browser page (build-web/site/, build-web/gobix.html) and the runner for node
# (build-web/gobix-replay.js), with Debian's emscripten.
web: deps
	cmake --preset web >/dev/null
	cmake --build --preset web -j $$(nproc)

# Serves the page on this machine only.
web-run: web
	@echo "GOBIX in a browser: open http://127.0.0.1:$(PORT)/ (Ctrl+C stops the server)"
	cd $(WEB)/site && python3 -m http.server --bind 127.0.0.1 $(PORT)

# The page with its hall of fame: the site and gobix-scores on 127.0.0.1:$(SERVE_PORT), the
# table kept in $(BUILD)/scores-data/.
SERVE_PORT := $(if $(filter command line environment,$(origin PORT)),$(PORT),8080)
serve: web
	cmake --preset default >/dev/null
	cmake --build --preset default -j $$(nproc) --target gobix-scores
	$(BUILD)/gobix-scores --listen 127.0.0.1:$(SERVE_PORT) --data $(BUILD)/scores-data \
	  --site $(WEB)/site

# The browser tests' driver, as package-lock.json pins it; reinstalled only when the lock changes.
node_modules/.package-lock.json: package.json package-lock.json
	npm ci --prefer-offline --no-audit --no-fund
	touch $@

# The node and browser tests run on build-web/, so it is built before ctest starts.
test: build web node_modules/.package-lock.json
	ctest --preset default

# Mutation testing of the page's JavaScript with Stryker, each mutant played through the page
# tests that cover its module, in Chromium: slow (a browser run a mutant), so not part of `make
# test`. MODULES="keep.js hints.js" mutates those alone; reports land in build/mutate/.
mutate: build web node_modules/.package-lock.json
	scripts/mutate-page $(MODULES)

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

# Fails, naming the files, where a C++ file is not as clang-format would write it.
format-check:
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	rm -rf $(BUILD) build-*
