# Every target installs the Debian packages it lacks first (scripts/install-deps.sh).
.PHONY: deps run test format-check lint check test-asan test-tsan test-windows windows web web-run test-web fuzz bench bench-windows bench-web bench-peers package package-check release release-deb release-windows release-web test-release-rebuild test-repeat test-leftovers clean

CMAKE ?= cmake
CTEST ?= ctest
JOBS ?= $(shell nproc)

deps:
	@scripts/install-deps.sh

# Builds the optimised window program and starts it.
run: deps
	$(CMAKE) --preset release
	$(CMAKE) --build --preset release --target quorvel
	./build/release/qt/quorvel

# The whole suite: a warnings-as-errors debug build, then again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the converter's threads under ThreadSanitizer, the release (below)
# with the released package under Debian's checks, the Windows build's tests under Wine, the web
# page's tests in Chromium, Firefox ESR and WebKitGTK with Lighthouse's audits, the release built
# a second time elsewhere and compared, then a bounded fuzz run. The window's tests run headless.
# The C++ sources are first held to clang-format's layout, the Python to flake8 and the shell
# scripts to shellcheck.
test: format-check lint check test-asan test-tsan release package-check test-windows test-web test-release-rebuild fuzz

format-check: deps
	scripts/check-format.sh

# Every Python file and shell script that git has, under flake8 (setup.cfg) and shellcheck.
lint: deps
	scripts/check-lint.sh

check: deps
	$(CMAKE) --preset dev
	$(CMAKE) --build --preset dev
	$(CTEST) --preset dev -j $(JOBS)

test-asan: deps
	$(CMAKE) --preset asan
	$(CMAKE) --build --preset asan
	$(CTEST) --preset asan -j $(JOBS)

# The converter's threads under ThreadSanitizer: the converter, its in-process tests and the
# rows of its table that start threads, a couple of minutes (the tsan presets name them).
test-tsan: deps
	$(CMAKE) --preset tsan
	$(CMAKE) --build --preset tsan
	$(CTEST) --preset tsan -j $(JOBS)

# The Windows programs, cross-built with mingw-w64 and statically linked:
# build/windows/quorvel.exe and quorvel-convert.exe, the 64-bit NSIS installer
# quorvel-<version>-win64-setup.exe and the zip quorvel-<version>-win64.zip that the build makes.
windows: deps
	$(CMAKE) --preset windows
	$(CMAKE) --build --preset windows

# The Windows build's tests, run under Wine in a prefix of build/windows/ made on first use;
# the zip and the installer that they test are first shown to be the released ones.
test-windows: release-windows
	$(CMAKE) --preset windows
	$(CMAKE) --build --preset windows
	cmp build/windows/$(DIST_ZIP) $(DIST)/$(DIST_ZIP)
	cmp build/windows/$(DIST_SETUP) $(DIST)/$(DIST_SETUP)
	$(CTEST) --preset windows -j $(JOBS)

# The web page, compiled to WebAssembly with Debian's emscripten: build/web/ holds index.html
# and the files beside it, for any static host (the build itself is in build/web-build/).
web: deps
	$(CMAKE) --preset web
	$(CMAKE) --build --preset web --target page

# Serves build/web/ on 127.0.0.1 (WEB_PORT, 8000 unless told) and prints the address.
WEB_PORT ?= 8000
web-run: web
	/usr/bin/python3 web/serve.py build/web --port $(WEB_PORT)

# The web page's tests in Chromium, Firefox ESR and WebKitGTK, then Lighthouse's audits, each
# serving the page itself on 127.0.0.1 (see docs/web-engines.md); the page's files are first
# shown to be those of the released archive.
test-web: release-web
	scripts/install-node-tools.sh
	$(CMAKE) --preset web
	$(CMAKE) --build --preset web
	$(PYTHON3) scripts/release-archive.py compare $(DIST)/$(DIST_WEB) build/web
	$(CTEST) --preset web

# Three libFuzzer targets (clang), each for a third of FUZZ_SECONDS, starting from the corpora
# kept in fuzz/: the decoder held to its reference model, the engine's byte loops fed bytes that
# were never checked, and the page's rewriters held to one result however a page is cut.
# libFuzzer adds what it finds to the corpus directory it is given, so each works on a copy
# under build/ and the repository is never written.
FUZZ_SECONDS ?= 60
FUZZ_EACH = $$(( ($(FUZZ_SECONDS) + 2) / 3 ))
FUZZ_RUN = ASAN_SYMBOLIZER_PATH="$$(clang++ -print-prog-name=llvm-symbolizer)"
fuzz: deps
	$(CMAKE) --preset fuzz
	$(CMAKE) --build --preset fuzz
	rm -rf build/fuzz/corpus build/fuzz/raw-bytes-corpus build/fuzz/html-corpus build/fuzz/artifacts
	mkdir -p build/fuzz/artifacts
	cp -R fuzz/corpus build/fuzz/corpus
	cp -R fuzz/corpus build/fuzz/raw-bytes-corpus
	cp -R fuzz/html-corpus build/fuzz/html-corpus
	$(FUZZ_RUN) ./build/fuzz/fuzz/decode_fuzz -max_total_time=$(FUZZ_EACH) -dict=fuzz/decode.dict \
		-print_final_stats=1 -artifact_prefix=build/fuzz/artifacts/ build/fuzz/corpus
	$(FUZZ_RUN) ./build/fuzz/fuzz/raw_bytes_fuzz -max_total_time=$(FUZZ_EACH) -dict=fuzz/decode.dict \
		-print_final_stats=1 -artifact_prefix=build/fuzz/artifacts/ build/fuzz/raw-bytes-corpus
	$(FUZZ_RUN) ./build/fuzz/fuzz/html_split_fuzz -max_total_time=$(FUZZ_EACH) -dict=fuzz/html.dict \
		-print_final_stats=1 -artifact_prefix=build/fuzz/artifacts/ build/fuzz/html-corpus

# Benchmarks of the engine and of the window (offscreen), optimised; not part of the tests.
bench: deps
	$(CMAKE) --preset release
	$(CMAKE) --build --preset release --target benchmarks window-bench
	./build/release/bench/benchmarks $(BENCH_ARGS)
	./build/release/bench/window-bench

# The engine timed natively and as the Windows program under Wine, side by side, then the
# Windows window typing and pasting into a large text on a display of its own (figures under
# Wine are indicative only, and Wine's edit control lays a long text out so slowly that the
# window is timed at WINDOW_BENCH_BYTES, 16 KiB unless told, and one long paragraph at 4 KiB at
# most). Not part of the tests.
WINDOW_BENCH_BYTES ?= 16384
bench-windows: deps
	$(CMAKE) --preset release
	$(CMAKE) --build --preset release --target engine-timing
	$(CMAKE) --preset windows -DQUORVEL_BUILD_BENCHMARKS=ON
	$(CMAKE) --build --preset windows --target engine-timing
	bench/wine-vs-native.sh build/release/bench/engine-timing build/windows/engine-timing.exe \
		build/windows/wine
	$(CMAKE) --build --preset windows --target win32-window-bench
	QUORVEL_WINE_DISPLAY=1 scripts/wine-run.sh --prefix build/windows/wine \
		build/windows/win32-window-bench.exe $(WINDOW_BENCH_BYTES)

# The web page in each engine of WEB_BENCH_ENGINES (Chromium, Firefox ESR and WebKitGTK unless
# told): one more character and a paste of the whole text into WEB_BENCH_BYTES of text (1 MiB
# unless told), in the page's input handler and until drawn, beside a plain textarea; then
# Lighthouse's Performance score of the page, mobile and desktop. Not part of the tests.
WEB_BENCH_BYTES ?= 1048576
WEB_BENCH_ENGINES ?= chromium,firefox,webkit
bench-web: deps
	scripts/install-node-tools.sh
	$(CMAKE) --preset web
	$(CMAKE) --build --preset web
	PYTHONPATH=tests/python /usr/bin/python3 bench/web_bench.py --page build/web --probe build/web-build/tests/web/web_probe.js \
		--bytes $(WEB_BENCH_BYTES) --engines $(WEB_BENCH_ENGINES) \
		--lighthouse build/node-tools/node_modules

# The converter timed, whole process, on about 10 MB of generated Greek and its encoded form:
# against cat of the same bytes (file to file and through pipes) and against Python, Perl's
# HTML::Entities and npm's he and entities, with its peak memory; prints Markdown tables.
# The script installs the peers itself and works in build/peers/. Not part of the tests.
bench-peers: deps
	$(CMAKE) --preset release
	$(CMAKE) --build --preset release --target quorvel-convert greek-corpus
	bench/peers.sh build/release/cli/quorvel-convert build/release/bench/greek-corpus

# The Debian package of both programs, optimised and hardened as Debian builds:
# build/package/quorvel_<version>_<arch>.deb, the programs' symbols beside them in *.debug.
package: deps
	$(CMAKE) --preset package
	$(CMAKE) --build --preset package --target package

# The released package unpacked and run, then held to lintian (only the tags that
# docs/packaging.md names may remain), the AppStream validator and man.
SHIPPING_TAGS = hardening-no-fortify-functions [usr/bin/quorvel-convert]
package-check: release-deb
	$(CMAKE) -DPACKAGE=$(DIST)/$(DIST_DEB) -DSCRATCH=build/package/scratch \
		"-DSHIPPING_TAGS=$(SHIPPING_TAGS)" -P tests/package/debian_package_test.cmake

# Every artifact of a release, built once into build/dist/: the Debian package, the Windows zip
# and installer, the web page as one archive, and SHA256SUMS over them. Every build of the same
# source gives the same bytes, wherever and whenever it runs (docs/release.md).
PYTHON3 = /usr/bin/python3
DIST = build/dist
VERSION = $(shell dpkg-parsechangelog -l resources/debian/changelog -SVersion)
RELEASE_DATE_EPOCH = $(shell dpkg-parsechangelog -l resources/debian/changelog -STimestamp)
DIST_DEB = quorvel_$(VERSION)_$(shell dpkg --print-architecture).deb
DIST_ZIP = quorvel-$(VERSION)-win64.zip
DIST_SETUP = quorvel-$(VERSION)-win64-setup.exe
DIST_WEB = quorvel-$(VERSION)-web.tar.gz
release: release-deb release-windows release-web
	cd $(DIST) && sha256sum $(DIST_DEB) $(DIST_ZIP) $(DIST_SETUP) $(DIST_WEB) >SHA256SUMS.new
	mv $(DIST)/SHA256SUMS.new $(DIST)/SHA256SUMS
	cat $(DIST)/SHA256SUMS

release-deb: package
	mkdir -p $(DIST)
	cp build/package/$(DIST_DEB) $(DIST)/

# Only what is shipped: the programs, the zip and the installer, none of the tests.
release-windows: deps
	$(CMAKE) --preset windows
	$(CMAKE) --build --preset windows --target windows_zip windows_installer
	mkdir -p $(DIST)
	cp build/windows/$(DIST_ZIP) build/windows/$(DIST_SETUP) $(DIST)/

release-web: web
	mkdir -p $(DIST)
	$(PYTHON3) scripts/release-archive.py pack --top quorvel-$(VERSION)-web \
		--mtime $(RELEASE_DATE_EPOCH) build/web $(DIST)/$(DIST_WEB)

# The release built a second time from a copy of the sources in another folder, at another
# time, under another time zone, umask, locale and number of jobs, with no build folder or cache
# of the first, and its SHA256SUMS compared with build/dist/'s; diffoscope shows what differs.
test-release-rebuild: release
	tests/package/release_rebuild_test.sh $(DIST)

# The slow tests that drive a window, Wine or a browser, REPEAT_RUNS times each (12 unless
# told), each run on two cores of its own with a busy loop on each of them: REPEAT_CORES lists
# the pairs (taskset's form), which take runs side by side; REPEAT_TESTS names some of the tests
# (all unless told). Prints each test's runs and failures; a measure of the failures that come
# by chance, not part of the tests (docs/testing.md).
REPEAT_RUNS ?= 12
REPEAT_CORES ?= 0,1
REPEAT_TESTS ?=
test-repeat: deps
	scripts/install-node-tools.sh
	$(CMAKE) --preset dev
	$(CMAKE) --build --preset dev
	$(CMAKE) --preset windows
	$(CMAKE) --build --preset windows
	$(CMAKE) --preset web
	$(CMAKE) --build --preset web
	$(PYTHON3) scripts/test-repeat.py --runs $(REPEAT_RUNS) \
		$(foreach pair,$(REPEAT_CORES),--cores $(pair)) $(REPEAT_TESTS)

# The Windows and web presets' tests with HOME and TMPDIR set to fresh, empty folders, which
# must be empty afterwards: the tests leave nothing outside the build folder.
test-leftovers: deps
	scripts/install-node-tools.sh
	$(CMAKE) --preset windows
	$(CMAKE) --build --preset windows
	$(CMAKE) --preset web
	$(CMAKE) --build --preset web
	scripts/check-leftovers.sh

clean:
	rm -rf build
