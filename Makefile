# make run   - set up, build, and start the game on the demo content
# make test  - set up, build, and run the whole test suite
# make package - set up, then build the Debian package in build-package/
# make docs-images - draw the docs' screenshots again and copy them into docs/images
# make bench - set up, build, and print the performance figures with their goals
# make web   - the game as a web page in build-web/ (needs `bash scripts/setup.sh web`)
BUILD ?= build
WEB_BUILD ?= build-web
JOBS ?= $(shell nproc)

.PHONY: setup configure build run test package docs-images bench clean web web-build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The game writes its scores into its files, so it plays copies: build/demo
# stays as built, for the tests and for `cmake --install`. A rebuilt demo file
# replaces its played copy.
run: build
	@mkdir -p $(BUILD)/play && cp -u $(BUILD)/demo/*.snp $(BUILD)/demo/snaphit.ovl $(BUILD)/play/
	@cd $(BUILD)/play && ../snaphit

# With emscripten here (bash scripts/setup.sh web) the web page is built too,
# and the suite's browser test plays it.
test: build
	@if command -v emcc >/dev/null 2>&1; then $(MAKE) --no-print-directory web-build; fi
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Figures, not tests: see docs/performance.md for what each one measures.
bench: build
	@$(BUILD)/bench/bench_host_figures 10
	@bash bench/cpu_states.sh $(BUILD)/snaphit $(BUILD)/bench/bench_floor_wait $(BUILD)/demo 8
	@$(BUILD)/bench/bench_host_idle

package: setup
	@bash packaging/build_package.sh $(BUILD)-package $(JOBS)

# The page packs the demo the native build makes; emscripten's tools need
# Debian's acorn from /usr/share/nodejs.
web: build
	@bash scripts/setup.sh web
	@$(MAKE) --no-print-directory web-build

web-build: build
	@NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -G Ninja \
	  -DSNAPHIT_PACKED_DIR=$(abspath $(BUILD))/demo >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)

docs-images: build
	@cp $(BUILD)/docs-images/*.png docs/images/

clean:
	rm -rf $(BUILD) $(BUILD)-package $(WEB_BUILD)
