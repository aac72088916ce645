BUILD := build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: all configure engine test run install bench sanitize tsan fuzz clean

all: configure
	@cmake --build $(BUILD) -j $(JOBS)

configure:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null

# The engine alone: no test framework needed.
engine: configure
	@cmake --build $(BUILD) --target quillbrae -j $(JOBS)

test: all
	@cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

run: engine
	@./$(BUILD)/quillbrae

install: engine
	@cmake --install $(BUILD) --prefix $(PREFIX)

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQB_SANITIZE=ON >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ctest --output-on-failure -j $(JOBS)

# The suite again under ThreadSanitizer: any data race between threads fails the test. The
# engine runs several times slower under it, so the tests that play against a real clock or
# time a speed are left out (TSAN_SKIP=none runs them all).
TSAN_SKIP ?= SpeedTest|Bughouse|Arena
tsan:
	@cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQB_TSAN=ON >/dev/null
	@cmake --build build-tsan -j $(JOBS)
	@cd build-tsan && TSAN_OPTIONS="halt_on_error=1 $(TSAN_OPTIONS)" ctest --output-on-failure -j $(JOBS) \
		-E "$(TSAN_SKIP)"

# Each fuzz target for FUZZ_SECONDS on its seed corpus, with ASan and UBSan.
FUZZ_SECONDS ?= 10
fuzz:
	@cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DQB_SANITIZE=ON -DQB_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@for target in build-fuzz/fuzz_*; do \
		name=$${target#build-fuzz/fuzz_}; mkdir -p build-fuzz/corpus/$$name; \
		echo "fuzzing $$name for $(FUZZ_SECONDS) s"; \
		$$target -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -close_fd_mask=1 \
			build-fuzz/corpus/$$name tests/fuzz/corpus/$$name >build-fuzz/$$name.log 2>&1 \
			|| { tail -n 40 build-fuzz/$$name.log; exit 1; }; tail -n 1 build-fuzz/$$name.log; \
	done

bench: all
	@cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	@./$(BUILD)/benchmarks

# The arena's web page, bundled from npm packages into $(BUILD)/arena-web where qbarena serves it.
.PHONY: arena-web arena-web-test
arena-web:
	@cd tools/arena/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
	@node tools/arena/web/build.mjs $(BUILD)/arena-web

# The page in headless Chromium against live arena games (set CHROMIUM to pick the browser).
arena-web-test: all arena-web
	@cd tools/arena/web && CHROMIUM=$(CHROMIUM) QB_BUILD=$(abspath $(BUILD)) node --test --test-concurrency=1 test/*.test.mjs

clean:
	rm -rf $(BUILD) build-asan build-tsan build-fuzz
