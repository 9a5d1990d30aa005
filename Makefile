# Thin wrapper over CMake. `make run` sorts the bundled sample in a scratch folder.
# `make run`, `make install` and `make package` build only the program (and its manual
# page and documents); `make build` and `make test` build the tests and benchmarks too.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

FUZZ_SECONDS ?= 30

.PHONY: all configure build program run test test-sanitize bench bench-micro bench-tmux fuzz \
	install uninstall package clean format

all: build

configure:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

program: configure
	cmake --build $(BUILD) -j $(JOBS) --target program

run: program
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

# Each libFuzzer target runs FUZZ_SECONDS on its seed corpus (tests/fuzz/corpus/TARGET);
# what it finds new goes to build-fuzz/corpus-TARGET, a crash to build-fuzz/crash-*.
# The targets work in a scratch folder of their own, so every path given them is absolute.
FUZZ_OUT = $(CURDIR)/build-fuzz
fuzz:
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DDRUV_FUZZ=ON \
	  -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	cmake --build build-fuzz -j $(JOBS) --target druv_fuzz_both_phases druv_fuzz_line_reader
	mkdir -p $(FUZZ_OUT)/corpus-both_phases $(FUZZ_OUT)/corpus-line_reader
	$(FUZZ_OUT)/druv_fuzz_both_phases -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	  -rss_limit_mb=2048 -artifact_prefix=$(FUZZ_OUT)/ \
	  $(FUZZ_OUT)/corpus-both_phases $(CURDIR)/tests/fuzz/corpus/both_phases
	$(FUZZ_OUT)/druv_fuzz_line_reader -max_total_time=$(FUZZ_SECONDS) -timeout=10 -max_len=200 \
	  -artifact_prefix=$(FUZZ_OUT)/ $(FUZZ_OUT)/corpus-line_reader \
	  $(CURDIR)/tests/fuzz/corpus/line_reader

# The installed program looks for its data under PREFIX, so PREFIX is configured into it.
# DESTDIR, if given, is put in front of every path written. make uninstall, with the same
# PREFIX and DESTDIR, removes what the last make install put in, from the list it kept.
INSTALLED_FILES = $(BUILD)/installed_files.txt
install:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target program
	cmake --install $(BUILD) --prefix $(PREFIX)
	tools/installed_files.sh keep $(BUILD)/install_manifest.txt "$(DESTDIR)" $(INSTALLED_FILES)

uninstall:
	tools/installed_files.sh remove $(INSTALLED_FILES) "$(DESTDIR)$(PREFIX)"

# The Debian package lands in $(BUILD)/, named druv_VERSION_ARCH.deb.
package: program
	cd $(BUILD) && cpack -G DEB

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-sanitize build-fuzz run
