BUILD := build
JOBS ?= 2

.PHONY: all test run bench sanitize clean

all:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: all
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: all
	@./$(BUILD)/quillbrae

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQB_SANITIZE=ON >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ctest --output-on-failure -j $(JOBS)

bench: all
	@cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	@./$(BUILD)/benchmarks

clean:
	rm -rf $(BUILD) build-asan
