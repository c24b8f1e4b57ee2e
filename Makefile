# Every target installs the Debian packages it lacks first (scripts/install-deps.sh).
.PHONY: deps run test check test-asan bench package clean

CMAKE ?= cmake
CTEST ?= ctest
JOBS ?= $(shell nproc)

deps:
	@scripts/install-deps.sh

# Builds the optimised window program and starts it.
run: deps
	$(CMAKE) --preset release
	$(CMAKE) --build --preset release --target quorvel
	./build/release/app/quorvel

# The whole suite: a warnings-as-errors debug build, then again under AddressSanitizer and
# UndefinedBehaviorSanitizer. The window's tests run headless.
test: check test-asan

check: deps
	$(CMAKE) --preset dev
	$(CMAKE) --build --preset dev
	$(CTEST) --preset dev -j $(JOBS)

test-asan: deps
	$(CMAKE) --preset asan
	$(CMAKE) --build --preset asan
	$(CTEST) --preset asan -j $(JOBS)

# Benchmarks of the engine, optimised; not part of the tests.
bench: deps
	$(CMAKE) --preset release
	$(CMAKE) --build --preset release --target benchmarks
	./build/release/bench/benchmarks $(BENCH_ARGS)

# The Debian package of both programs, optimised: build/release/quorvel_<version>_<arch>.deb.
package: deps
	$(CMAKE) --preset release
	$(CMAKE) --build --preset release --target package

clean:
	rm -rf build
