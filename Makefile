# A newcomer's entry points. Both install the Debian packages they miss first, each only
# what it needs (scripts/install-deps.sh says which, grouped by what needs them).
#   make demo   build the programs alone and run each once, in demo/
#   make test   build the kit and its tests and run every test
# make build only builds, with what the machine has; a packager adds
# CMAKE_FLAGS=-DBUILD_TESTING=OFF to build the programs without GoogleTest or Xvfb, as
# make demo does.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all build test demo install package package-check sanitize fuzz bench bench-smoke sources-check format clean

all: build

build:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# BUILD_TESTING is said each time, since the build folder keeps what it was last told:
# a demo after the tests builds no test, and the tests after a demo reuse its programs.
test:
	bash scripts/install-deps.sh test
	$(MAKE) build CMAKE_FLAGS="-DBUILD_TESTING=ON $(CMAKE_FLAGS)"
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo:
	bash scripts/install-deps.sh demo
	$(MAKE) build CMAKE_FLAGS="-DBUILD_TESTING=OFF $(CMAKE_FLAGS)"
	bash scripts/demo.sh $(BUILD)/bin

# The programs, manual pages and docs under PREFIX; DESTDIR stages them elsewhere,
# as a packager does: make install PREFIX=/usr DESTDIR=/tmp/stage
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package in $(BUILD); package-check also runs lintian on it and the programs
# from it unpacked, never installing it.
package: build
	cmake --build $(BUILD) --target package

package-check: build
	bash scripts/check-package.sh $(BUILD)

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DKIT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)"

# Each libFuzzer target for FUZZ_SECONDS (clang, ASan, UBSan).
FUZZ_SECONDS ?= 60
fuzz:
	CMAKE_FLAGS="$(CMAKE_FLAGS)" bash scripts/fuzz.sh $(FUZZ_SECONDS)

# The benchmarks also race merisk against a numpy and scipy script and vestil against
# f3d, installed here only.
bench:
	bash scripts/install-deps.sh bench
	$(MAKE) build BUILD=build-bench CMAKE_FLAGS="-DBUILD_TESTING=ON -DKIT_BENCH=ON -DCMAKE_BUILD_TYPE=Release"
	bash bench/run.sh build-bench

# Every benchmark built beside the tests and run once, for the shortest time: that they
# build and run, not how fast (CI runs it; no peer is installed).
bench-smoke:
	bash scripts/install-deps.sh bench-smoke
	$(MAKE) build CMAKE_FLAGS="-DBUILD_TESTING=ON -DKIT_BENCH=ON $(CMAKE_FLAGS)"
	bash bench/run.sh $(BUILD) --smoke

# No tracked source too large to read or review (see the script).
sources-check:
	bash scripts/check-sources.sh

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-asan build-bench build-fuzz demo
