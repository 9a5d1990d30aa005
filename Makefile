# Thin wrapper over CMake. `make run` sorts the bundled sample in a scratch folder.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all build run test test-sanitize bench bench-micro bench-tmux clean format

all: build

build:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	rm -rf run && mkdir -p run
	cp sample/MAIL.TXT sample/DRUV.CFG run/
	cd run && ../$(BUILD)/druv

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize:
	$(MAKE) test BUILD=build-sanitize CMAKE_FLAGS="-DDRUV_SANITIZE=address,undefined -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)"

# BENCH_ARGS, e.g. "--quick --runs 3": see bench/throughput_bench.cpp.
bench: build
	$(BUILD)/druv_bench $(BENCH_ARGS)

# Repeated, as timings on a shared machine wander; the median row is the one to compare.
MICRO_ARGS ?= --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
bench-micro: build
	@test -x $(BUILD)/druv_micro_bench || { echo "bench-micro needs Google Benchmark (apt-get install libbenchmark-dev)"; exit 1; }
	$(BUILD)/druv_micro_bench $(MICRO_ARGS)

bench-tmux: build
	bench/tmux_bench.sh $(BUILD) $(BENCH_ARGS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-sanitize run
