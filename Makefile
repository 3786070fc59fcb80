# A newcomer's entry points. Both install missing Debian packages first.
#   make demo   build the kit and run each program once
#   make test   build the kit and run every test
# make build only builds, with what the machine has; a packager adds
# CMAKE_FLAGS=-DBUILD_TESTING=OFF to build the programs without GoogleTest or Xvfb.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps build test demo install package package-check sanitize fuzz bench format clean

all: build

deps:
	@bash scripts/install-deps.sh

build:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: deps
	$(MAKE) build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: deps
	$(MAKE) build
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
	bash scripts/install-deps.sh python3 python3-numpy python3-scipy valgrind f3d
	$(MAKE) build BUILD=build-bench CMAKE_FLAGS="-DKIT_BENCH=ON -DCMAKE_BUILD_TYPE=Release"
	bash bench/run.sh build-bench

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-asan build-bench build-fuzz demo
