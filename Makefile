BUILD := build
JOBS ?= 2

.PHONY: all test run bench clean

all:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: all
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: all
	@./$(BUILD)/quillbrae

bench: all
	@cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	@./$(BUILD)/benchmarks

clean:
	rm -rf $(BUILD)
