BUILD := build
JOBS ?= 2

.PHONY: all test run clean

all:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: all
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: all
	@./$(BUILD)/quillbrae

clean:
	rm -rf $(BUILD)
