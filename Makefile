# A thin layer over CMake: every target first installs whatever Debian
# packages are missing, then configures and builds.
BUILD_DIR ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory

.PHONY: all deps build run test screenshot bench clean

all: build

deps:
	@sh tools/install-packages.sh

build: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) --parallel $(JOBS)

run: build
	$(BUILD_DIR)/src/window/turlikon

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure --parallel $(JOBS)

# The README's picture, taken by the end-to-end test from the real program.
screenshot: build
	tests/e2e/run_under_x.sh tests/e2e/window_e2e.sh $(BUILD_DIR)/src/window/turlikon docs/screenshot.png

# Speed, cost and fairness of the draw, in a real X server (see bench/).
bench: deps
	cmake -S . -B $(BUILD_DIR)-bench -DTURLIKON_BENCH=ON -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR)-bench --parallel $(JOBS)
	bench/run_bench.sh $(BUILD_DIR)-bench

clean:
	rm -rf $(BUILD_DIR) $(BUILD_DIR)-bench
