# A thin layer over CMake: every target first installs whatever Debian
# packages it is missing (packages/*.txt, by purpose), then configures and
# builds.
BUILD_DIR ?= build
RELEASE_DIR ?= $(BUILD_DIR)-release
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory

.PHONY: all deps-build deps-test deps-bench deps-windows deps-other windows screenshot-windows build program release run test test-other install deb sanitize fuzz screenshots bench soak clean

all: build

deps-build:
	@sh tools/install-packages.sh build
deps-test:
	@sh tools/install-packages.sh build test windows
deps-windows:
	@sh tools/install-packages.sh windows
deps-bench:
	@sh tools/install-packages.sh build test bench windows
deps-other:
	@sh tools/install-packages.sh other-release

build: deps-build
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) --parallel $(JOBS)

# The program alone: the suite's helpers need the test packages, which
# running does not.
program: deps-build
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) --parallel $(JOBS) --target turlikon

run: program
	$(BUILD_DIR)/src/window/turlikon

# The suite draws the program as each desktop would, in sessions of its own:
# the desktop that `make test` runs in is not one of them.
# Where the session has no runtime folder (a root shell, CI), the suite and
# the fuzzer get one in their build folder: Qt would make /tmp/runtime-root.
# The X and ICE socket folders that its servers make in /tmp go with them.
AS_FOUND = $(CURDIR)/tests/leave_tmp_as_found.sh
SUITE_ENV = mkdir -p -m 700 test-runtime && env -u XDG_CURRENT_DESKTOP -u KDE_SESSION_VERSION \
	-u QT_QPA_PLATFORMTHEME -u QT_STYLE_OVERRIDE XDG_RUNTIME_DIR=$${XDG_RUNTIME_DIR:-$$PWD/test-runtime} $(AS_FOUND)

# Then both Windows programs as they ship, cross-built, with their
# installers, each tested under Wine in a prefix of its build folder's own.
WINDOWS_DIR ?= $(BUILD_DIR)-windows
WINDOWS32_DIR ?= $(BUILD_DIR)-windows32
CONFIGURE_WIN64 = cmake -S . -B $(WINDOWS_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release
CONFIGURE_WIN32 = cmake -S . -B $(WINDOWS32_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake -DCMAKE_BUILD_TYPE=Release \
	-DTURLIKON_WIN64_SETUP=$(abspath $(WINDOWS_DIR))/turlikon-1.0-setup-win64.exe
test: deps-test build
	cd $(BUILD_DIR) && $(SUITE_ENV) ctest --output-on-failure --parallel $(JOBS)
	$(CONFIGURE_WIN64)
	cmake --build $(WINDOWS_DIR) --parallel $(JOBS)
	cd $(WINDOWS_DIR) && $(AS_FOUND) ctest --output-on-failure --parallel $(JOBS)
	$(CONFIGURE_WIN32)
	cmake --build $(WINDOWS32_DIR) --parallel $(JOBS)
	cd $(WINDOWS32_DIR) && $(AS_FOUND) ctest --output-on-failure --parallel $(JOBS)

# The other Debian release, 13 on a Debian 12 machine and 12 on a 13 one:
# the same make test in a system of that release's own, which
# tools/other-release.sh makes from Debian's archive into $(OTHER_DIR) and
# keeps until the package lists change. OTHER_COMMAND runs another command
# there, such as one test.
OTHER_DIR ?= $(BUILD_DIR)-other
OTHER_COMMAND ?= make test
test-other: deps-other
	tools/other-release.sh $(OTHER_DIR) $(OTHER_COMMAND)

# Both Windows programs and their installers, into dist/.
windows: deps-windows
	$(CONFIGURE_WIN64)
	cmake --build $(WINDOWS_DIR) --parallel $(JOBS) --target turlikon installer
	$(CONFIGURE_WIN32)
	cmake --build $(WINDOWS32_DIR) --parallel $(JOBS) --target turlikon installer
	mkdir -p dist/win64 dist/win32
	cp $(WINDOWS_DIR)/src/window/turlikon.exe dist/win64/turlikon.exe
	cp $(WINDOWS32_DIR)/src/window/turlikon.exe dist/win32/turlikon.exe
	cp $(WINDOWS_DIR)/turlikon-1.0-setup-win64.exe $(WINDOWS32_DIR)/turlikon-1.0-setup-win32.exe dist/

# The program as it ships: Release, with the hardening flags that Debian's
# dpkg-buildflags gives (bindnow and fortify included).
HARDENING = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
release: deps-build
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DTURLIKON_TESTS=OFF \
		-DCMAKE_CXX_FLAGS="$$($(HARDENING) CXXFLAGS) $$($(HARDENING) CPPFLAGS)" \
		-DCMAKE_EXE_LINKER_FLAGS="$$($(HARDENING) LDFLAGS)"
	cmake --build $(RELEASE_DIR) --parallel $(JOBS)

# Into PREFIX (default /usr/local), stripped; DESTDIR works as usual.
PREFIX ?= /usr/local
install: release
	cmake --install $(RELEASE_DIR) --prefix $(PREFIX) --strip

# The Debian source and binary packages, built by dpkg-buildpackage from
# debian/ as Debian would build them, into $(BUILD_DIR)/deb/.
deb: deps-build
	tools/build-deb.sh $(BUILD_DIR)/deb

# The whole suite, end-to-end test included, built with AddressSanitizer and
# UndefinedBehaviorSanitizer.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
sanitize: deps-test
	cmake -S . -B $(BUILD_DIR)-sanitize -DTURLIKON_SANITIZE=ON
	cmake --build $(BUILD_DIR)-sanitize --parallel $(JOBS)
	cd $(BUILD_DIR)-sanitize && $(SUITE_ENV) $(SANITIZER_ENV) ctest --output-on-failure --parallel $(JOBS)

# libFuzzer on the form-description reader for FUZZ_SECONDS, from the seed
# corpus and the real form description. What it finds is left in
# $(BUILD_DIR)-fuzz/findings.
FUZZ_SECONDS ?= 60
fuzz: deps-test
	cmake -S . -B $(BUILD_DIR)-fuzz -DTURLIKON_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
	cmake --build $(BUILD_DIR)-fuzz --parallel $(JOBS) --target fuzz_form_reader
	rm -rf $(BUILD_DIR)-fuzz/corpus && mkdir -p $(BUILD_DIR)-fuzz/corpus $(BUILD_DIR)-fuzz/findings
	cp tests/fuzz/corpus/* src/window/Unit1.dfm $(BUILD_DIR)-fuzz/corpus/
	mkdir -p -m 700 $(BUILD_DIR)-fuzz/test-runtime
	XDG_RUNTIME_DIR=$${XDG_RUNTIME_DIR:-$(abspath $(BUILD_DIR)-fuzz)/test-runtime} \
	$(SANITIZER_ENV) $(BUILD_DIR)-fuzz/tests/fuzz/fuzz_form_reader -dict=tests/fuzz/form.dict \
		-max_total_time=$(FUZZ_SECONDS) -timeout=1 -rss_limit_mb=2048 -print_final_stats=1 \
		-artifact_prefix=$(BUILD_DIR)-fuzz/findings/ $(BUILD_DIR)-fuzz/corpus

# The README's pictures, from the real programs: the window on GNOME and on
# Plasma, light and dark, after a draw, as the suite's desktop sessions take
# them (they check, as they take each, that it shows the window); then the
# Windows program's under Wine.
SESSION_SHOTS = $(BUILD_DIR)/desktops/gnome-shell/gnome-shell-scheme $(BUILD_DIR)/desktops/kwin/kwin-scheme
screenshots: deps-test build
	rm -f $(addsuffix /*-window.png,$(SESSION_SHOTS))
	cd $(BUILD_DIR) && $(SUITE_ENV) ctest -R '^desktop_(gnome-shell|kwin)$$' --output-on-failure --parallel 2
	cp $(BUILD_DIR)/desktops/gnome-shell/gnome-shell-scheme/02-window.png docs/gnome-light.png
	cp $(BUILD_DIR)/desktops/gnome-shell/gnome-shell-scheme/04-window.png docs/gnome-dark.png
	cp $(BUILD_DIR)/desktops/kwin/kwin-scheme/02-window.png docs/plasma-light.png
	cp $(BUILD_DIR)/desktops/kwin/kwin-scheme/03-window.png docs/plasma-dark.png
	$(MAKE) screenshot-windows

# docs/windows.md's pictures of the 64-bit Windows program, taken under Wine
# in frames that Wine draws itself: after a draw, and with the About box open.
screenshot-windows: deps-test
	$(CONFIGURE_WIN64)
	cmake --build $(WINDOWS_DIR) --parallel $(JOBS) --target turlikon
	sh tests/wine/prefix.sh start $(abspath $(WINDOWS_DIR))/wine-shots
	W=$(abspath $(WINDOWS_DIR))/wine-shots; env -u TMPDIR WINE=/usr/lib/wine/wine64 WINEPREFIX=$$W/prefix HOME=$$W/home WINEDEBUG=-all \
		tests/e2e/run_under_x.sh tools/windows-pictures.sh $(WINDOWS_DIR)/src/window/turlikon.exe $(CURDIR)/docs; \
		status=$$?; sh tests/wine/prefix.sh stop $$W; exit $$status

# Speed, cost and fairness of the draw, in a real X server (see bench/);
# then the 64-bit Windows program's, under Wine. Both tables are printed
# whatever the first one finds; a goal missed in either fails. Its figures go
# to the bench's build folder; `make bench PLOTS_DIR=docs` redraws docs'.
PLOTS_DIR ?= $(BUILD_DIR)-bench
bench: deps-bench
	cmake -S . -B $(BUILD_DIR)-bench -DTURLIKON_BENCH=ON -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR)-bench --parallel $(JOBS)
	cmake -S . -B $(BUILD_DIR)-bench-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
		-DCMAKE_BUILD_TYPE=Release -DTURLIKON_BENCH=ON -DTURLIKON_TESTS=OFF
	cmake --build $(BUILD_DIR)-bench-windows --parallel $(JOBS)
	status=0; $(AS_FOUND) PLOTS_DIR=$(PLOTS_DIR) bench/run_bench.sh $(BUILD_DIR)-bench || status=1; \
	$(AS_FOUND) tests/e2e/run_under_x.sh bench/run_bench_windows.sh $(BUILD_DIR)-bench-windows || status=1; exit $$status

# Ten minutes of drawing, then thousands of presses: memory, descriptors and
# the tick rate over time.
SOAK_MINUTES ?= 10
soak: deps-bench
	cmake -S . -B $(BUILD_DIR)-bench -DTURLIKON_BENCH=ON -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR)-bench --parallel $(JOBS)
	bench/run_soak.sh $(BUILD_DIR)-bench $(SOAK_MINUTES)

clean:
	rm -rf --one-file-system $(BUILD_DIR) $(RELEASE_DIR) $(OTHER_DIR) $(WINDOWS_DIR) $(WINDOWS32_DIR) dist $(BUILD_DIR)-bench $(BUILD_DIR)-bench-windows $(BUILD_DIR)-sanitize $(BUILD_DIR)-fuzz
