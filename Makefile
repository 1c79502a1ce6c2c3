# The two commands of the README:
#   make run   installs what building and running need, builds and opens the window
#   make test  installs what building and testing need, builds and runs every test
BUILD_DIR ?= build
# The second build of `make test`: clang 14 with AddressSanitizer and
# UndefinedBehaviorSanitizer, the whole test suite and the fuzz target.
SANITIZE_DIR ?= build-sanitize
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
BROWSER_TESTS := tests/browser

.PHONY: all deps deps-run build check-format test run clean

all: build

# What building and running the window need.
deps-run:
	./scripts/install-deps.sh run

# Those and everything the tests use, with the browser tests' npm packages
# (installed again only when their lock file changes).
deps:
	./scripts/install-deps.sh test
	@if [ -f $(BROWSER_TESTS)/package-lock.json ] && \
	   { [ ! -f $(BROWSER_TESTS)/node_modules/.package-lock.json ] || \
	     [ $(BROWSER_TESTS)/package-lock.json -nt $(BROWSER_TESTS)/node_modules/.package-lock.json ]; }; then \
	  npm ci --prefix $(BROWSER_TESTS) --no-audit --no-fund; \
	fi

# `make test` builds with warnings as errors; a plain `make build` keeps what
# the build folder was configured with.
build: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DTARNWICK_BUILD_TESTS=ON $(if $(TARNWICK_WERROR),-DTARNWICK_WERROR=$(TARNWICK_WERROR))
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Fails when clang-format 14 would change a C or C++ file that git tracks.
check-format: deps
	git ls-files -z '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' | xargs -0 -r clang-format-14 --dry-run -Werror

test: TARNWICK_WERROR = ON
test: check-format build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(SANITIZE_DIR) -G Ninja -DTARNWICK_SANITIZE=ON -DTARNWICK_FUZZ=ON \
	  -DTARNWICK_BUILD_APP=OFF -DTARNWICK_BUILD_BENCH=OFF -DTARNWICK_FUZZ_SECONDS=$(FUZZ_SECONDS) \
	  -DTARNWICK_WERROR=$(TARNWICK_WERROR)
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

# A new build folder leaves the tests out, since their packages are not
# installed; one that `make test` has configured keeps them.
run: deps-run
	cmake -S . -B $(BUILD_DIR) -G Ninja $(if $(wildcard $(BUILD_DIR)/CMakeCache.txt),,-DTARNWICK_BUILD_TESTS=OFF)
	cmake --build $(BUILD_DIR) -j $(JOBS)
	$(BUILD_DIR)/tarnwick

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
