# The two commands a newcomer needs: `make play` and `make test`. See README.md.
.PHONY: setup play test test-native test-asan test-wasm build-release build-asan build-wasm build-web bench bench-summary clean

JOBS ?= $(shell nproc)

setup:
	@./tools/setup.sh

build/%/build.ninja: CMakePresets.json CMakeLists.txt
	cmake --preset $* >/dev/null

build-release: setup build/release/build.ninja
	cmake --build --preset release -j $(JOBS)

build-asan: setup build/asan/build.ninja
	cmake --build --preset asan -j $(JOBS)

build-wasm: setup build/wasm/build.ninja
	cmake --build --preset wasm -j $(JOBS)

# Builds every preset, then runs every suite: native, sanitizers, wasm under node, and the
# extra checks in tools/checks (fuzzing, crash tests, browser tests).
test: build-release build-asan build-wasm
	ctest --preset release
	ctest --preset asan
	ctest --preset wasm
	@./tools/run-checks.sh

# The browser game: the wasm core and the front end in web/dist.
build-web: setup
	@./tools/build-web.sh

bench: build-release
	@for b in build/release/bench/*_bench; do echo "== $$b"; $$b; done

# The headline figures in one JSON object (also build/bench/summary.json): tools/bench-summary.mjs.
bench-summary: build-release build-wasm
	@node tools/bench-summary.mjs

# The game in a browser: builds only the wasm core and the page, then serves them (HOST=0.0.0.0
# for the local network).
play: setup
	@./tools/play.sh

clean:
	rm -rf build
