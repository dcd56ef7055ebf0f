# make run   - set up, build, and start the game on the demo content
# make test  - set up, build, and run the whole test suite
# make package - set up, then build the Debian package in build-package/
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: setup configure build run test package clean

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

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

package: setup
	@bash packaging/build_package.sh $(BUILD)-package $(JOBS)

clean:
	rm -rf $(BUILD) $(BUILD)-package
