# Everyday commands. `make run` and `make test` work on a fresh Debian 12
# machine: they install what is missing first.
.PHONY: setup build run test deb install uninstall test-asan bench fuzz format clean web web-build web-test web-serve web-dist

JOBS ?= $(shell nproc)

setup:
	./scripts/setup

build:
	cmake --preset default
	cmake --build --preset default

# Without a display the built-in player plays one match headless and says how
# it ended; its progress is kept apart from a person's saved data.
run: setup build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  ./build/bin/vrakel --headless --autoplay --data-dir build/autoplay-data; \
	else \
	  ./build/bin/vrakel; \
	fi

# The Debian package, build/vrakel_<version>_amd64.deb (`apt install ./build/vrakel_*.deb`).
deb: setup build
	cd build && cpack -G DEB

# Installs the game under PREFIX (default /usr/local); `make uninstall` removes it.
PREFIX ?= /usr/local
install: setup build
	cmake --install build --prefix $(PREFIX) --component game
uninstall:
	@test -f build/install_manifest_game.txt || { echo "uninstall: nothing installed from this build"; exit 1; }
	xargs -d '\n' rm -f < build/install_manifest_game.txt

# The page tests run with the rest when this machine can get the browser
# toolchain; when it cannot, they are reported skipped, with the reason.
test: setup build
	@if ./scripts/setup web; then rm -f build-web/unavailable; $(MAKE) --no-print-directory web-build; \
	else mkdir -p build-web && echo "scripts/setup web could not install the browser toolchain" \
	  >build-web/unavailable; echo "web: toolchain unavailable, the page tests will be skipped"; fi
	ctest --preset default -j$(JOBS)

# The game in a web page: build-web/site/ holds the page, its script, the
# wasm and the data. Emscripten's tools need Debian's Node modules (acorn).
WEB_ENV = NODE_PATH=$${NODE_PATH:+$$NODE_PATH:}/usr/share/nodejs
web:
	./scripts/setup web
	$(MAKE) --no-print-directory web-build

web-build:
	$(WEB_ENV) cmake --preset web >/dev/null
	$(WEB_ENV) cmake --build --preset web -j$(JOBS)

# The page's tests in headless Chromium; the figures land in build-web/figures.json.
web-test: web
	python3 tests/web/page_test.py build-web/site --figures build-web/figures.json

# Serves the page for a person at http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops it),
# each file brotli- or gzip-compressed as the browser takes it.
WEB_PORT ?= 8080
web-serve: web
	python3 tools/web/serve.py --port $(WEB_PORT) build-web/site

# One zip for a portal's upload form: the site, its compressed copies and a
# README of the page's configuration (docs/web-portal.md).
web-dist: web
	python3 tools/web/dist.py build-web/site docs/web-portal.md build-web/vrakel-web.zip

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: setup
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan -j$(JOBS)

# Builds the fuzz targets (clang, libFuzzer, sanitizers) and runs each one for
# FUZZ_SECONDS on a copy of its seed corpus; findings land in build-fuzz/fuzz/.
FUZZ_SECONDS ?= 60
fuzz:
	./scripts/setup fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz
	./fuzz/run.sh $(FUZZ_SECONDS)

bench: build
	cmake --build --preset default --target vrakel-bench
	./build/bin/vrakel-bench

format:
	git ls-files -z -- '*.cpp' '*.hpp' | xargs -0 -r clang-format -i

clean:
	rm -rf build build-dev build-debug build-asan build-fuzz build-web
