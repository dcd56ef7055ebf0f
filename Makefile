# make run   - set up, build, and start the game on the demo content
# make test  - set up, build, and run the whole test suite
# make package - set up, then build the Debian package in build-package/
#              (dpkg-buildpackage through debian/, without the tests)
# make lintian - the same with the tests (dh_auto_test), then lintian on the
#              source package and the .deb (any tag fails)
# make test-reproducible - the package built twice in two folders, compared
# make clean-root-build - the package built, linted and its autopkgtest run
#              in fresh Debian 12 roots (debootstrap; as root; in build-clean-root/)
# make docs-images - draw the docs' screenshots again and copy them into docs/images
# make docs-studio-images - the studio's pictures in docs/studio.md, shot in Chromium by its browser test
# make bench - set up, build, and print the performance figures with their goals
# make web   - the game as a web page in build-web/ (needs `bash scripts/setup.sh web`);
#              lists the served files with their sizes (make web-debug: with debug info)
# make windows - the game for Windows, cross-built into build-win/ with
#              build-win/snaphit-<version>-win64.zip; make test-windows runs
#              its tests under Wine
# make test-sanitize - the whole suite built with ASan+UBSan (in build-san)
# make test-unprivileged - the tests skipped for root, as an unprivileged user
# make test-load - the window's and its host's timed tests with every processor busy
# make fuzz  - build the fuzz targets (clang, in build-fuzz) and run each for
#              FUZZ_SECONDS seconds (see docs/reliability.md)
BUILD ?= build
WEB_BUILD ?= build-web
WIN_BUILD ?= build-win
JOBS ?= $(shell nproc)

.PHONY: setup configure build run test package lintian test-reproducible clean-root-build docs-images docs-studio-images bench clean web web-build test-sanitize test-unprivileged test-load fuzz windows test-windows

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
	@bash bench/with_pulse.sh $(BUILD)/bench/bench_host_figures 4
	@bash bench/cpu_states.sh $(BUILD)/snaphit $(BUILD)/bench/bench_floor_wait $(BUILD)/demo 10
	@$(BUILD)/bench/bench_host_idle
	@$(BUILD)/bench/bench_headless
	@if [ -f $(WEB_BUILD)/index.html ]; then node tests/hosts/web/measure-idle.mjs $(WEB_BUILD) 8 3; \
	  else echo "the page: not built (make web-build), not measured"; fi

test-reproducible: setup
	@bash packaging/tests/reproducible_test.sh $(JOBS)

# A minimal bookworm root with only build-essential and the Build-Depends
# builds the package (the suite included) as a user and lints it; a second
# root runs debian/tests against the installed .deb. The debootstrapped root
# and the downloads stay in build-clean-root/ for reruns.
clean-root-build:
	@bash scripts/setup.sh clean-root
	@bash packaging/clean_root_build.sh build-clean-root $(JOBS)

# Through debian/ with dpkg-buildpackage, without the tests (they are
# `make test`'s); SOURCE_DATE_EPOCH is the last commit's time unless set.
package: setup
	@bash packaging/build_package.sh $(BUILD)-package $(JOBS)

# The same build with dh_auto_test running the suite, then lintian on the
# source package and the .deb: any tag fails, pedantic and experimental ones
# included.
lintian: setup
	@deb=$$(SNAPHIT_PACKAGE_CHECK=1 bash packaging/build_package.sh $(BUILD)-package $(JOBS) | tail -n 1) && \
	  changes=$${deb%.deb}.changes && \
	  lintian --pedantic --info --display-info --display-experimental \
	    --fail-on error,warning,info,pedantic,experimental "$$changes" && \
	  echo "lintian: $$changes (the source package and $$(basename $$deb)) is clean"

# The page packs the demo the native build makes; emscripten's tools need
# Debian's acorn from /usr/share/nodejs.
web: build
	@bash scripts/setup.sh web
	@$(MAKE) --no-print-directory web-build

web-build: build
	@NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DSNAPHIT_PACKED_DIR=$(abspath $(BUILD))/demo >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS) | grep -v '^\[' || true
	@test -f $(WEB_BUILD)/served-files.txt
	@cp $(WEB_BUILD)/publish-page.html $(BUILD)/tools/make/  # where the built snaphit-make publish finds it
	@node tests/hosts/web/page-sizes.mjs $(WEB_BUILD)

# The same page with debug information (DWARF in snaphit.wasm), for
# developers; not for serving.
.PHONY: web-debug
web-debug: build
	@NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD)-debug -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DSNAPHIT_PACKED_DIR=$(abspath $(BUILD))/demo >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD)-debug -j $(JOBS)

# SDL2, libpng and zlib are built for Windows from Debian's source packages
# once (build-win/deps); the package takes the demo the native build made.
windows: build
	@bash scripts/setup.sh windows
	@bash scripts/windows_deps.sh $(WIN_BUILD)/deps $(JOBS)
	@cmake -S . -B $(WIN_BUILD)/build -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DSNAPHIT_WINDOWS_DEPS=$(abspath $(WIN_BUILD))/deps -DSNAPHIT_DEMO_DIR=$(abspath $(BUILD))/demo \
	  -DSNAPHIT_PACKAGE_DIR=$(abspath $(WIN_BUILD)) -DSNAPHIT_NATIVE_BUILD=$(abspath $(BUILD)) \
	  -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(WIN_BUILD)/build -j $(JOBS)

test-windows: windows
	@ctest --test-dir $(WIN_BUILD)/build --output-on-failure -j $(JOBS)

docs-images: build
	@cp $(BUILD)/docs-images/*.png docs/images/

# The studio's walk-through pictures come from its browser test, which
# makes a game as docs/studio.md tells.
docs-studio-images: web
	@SNAPHIT_WEB_BUILD=$(abspath $(WEB_BUILD)) SNAPHIT_MAKE=$(abspath $(BUILD))/tools/make/snaphit-make \
	  SNAPHIT_STUDIO_SHOTS=$(CURDIR)/docs/images node --test tests/hosts/web/studio.test.mjs

# docs/sharing.md's pictures, from the browser tests of the published page,
# the link and the studio's Publish.
.PHONY: docs-sharing-images
docs-sharing-images: web
	@SNAPHIT_WEB_BUILD=$(abspath $(WEB_BUILD)) SNAPHIT_MAKE=$(abspath $(BUILD))/tools/make/snaphit-make \
	  SNAPHIT_DEMO=$(abspath $(BUILD))/demo SNAPHIT_WEB_FIXTURE=$(abspath $(BUILD))/web-fixture \
	  SNAPHIT_SHARING_SHOTS=$(CURDIR)/docs/images node --test tests/hosts/web/publish.test.mjs tests/hosts/web/link.test.mjs \
	  tests/hosts/web/studio-publish.test.mjs
	@SNAPHIT_WEB_BUILD=$(abspath $(WEB_BUILD)) SNAPHIT_MAKE=$(abspath $(BUILD))/tools/make/snaphit-make \
	  SNAPHIT_DEMO=$(abspath $(BUILD))/demo SNAPHIT_SHARING_SHOTS=$(CURDIR)/docs/images \
	  node --experimental-websocket --test tests/hosts/web/firefox.test.mjs

SAN_BUILD ?= build-san
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
# Leaks of system libraries only are suppressed; leak checking stays on.
# The windowed game draws through SDL's software renderer here: the GL
# driver that SDL would load is unloaded before the leak check, which then
# cannot tell whose leaks it saw.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/sanitizer/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0

test-sanitize: setup
	@cmake -S . -B $(SAN_BUILD) -G Ninja -DSNAPHIT_SANITIZE=ON >/dev/null
	@cmake --build $(SAN_BUILD) -j $(JOBS)
	@$(SANITIZER_ENV) ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

test-unprivileged: build
	@bash scripts/unprivileged_tests.sh $(BUILD)

LOAD_ROUNDS ?= 3
test-load: build
	@bash scripts/tests_under_load.sh $(BUILD) $(LOAD_ROUNDS)

fuzz: setup
	@bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(BUILD)-package $(WEB_BUILD) $(WEB_BUILD)-debug $(SAN_BUILD) $(FUZZ_BUILD) $(WIN_BUILD)
