# Everyday commands. `make run` and `make test` work on a fresh Debian 12
# machine: they install what is missing first.
.PHONY: setup build run test test-asan bench fuzz format clean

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

test: setup build
	ctest --preset default -j$(JOBS)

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
	rm -rf build build-debug build-asan build-fuzz
