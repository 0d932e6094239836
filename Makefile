# `make run` builds and starts the program; `make test` builds with sanitizers and runs every test.
JOBS := $(shell nproc)
CMAKE_GEN := -G Ninja
# Line tables only, compressed: sanitizer reports keep file and line while the test build
# stays near a gigabyte on disk. -Og compiles about 40% faster than -O1 and the tests still run in
# under a minute.
DEBUG_FLAGS := -Og -g1 -gz
# Sources compile in batches of 16: each batch parses the shared headers and instantiates their
# templates once, which more than halves a cold build.
UNITY := -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16

.PHONY: deps run build test-build test manual tsan bench fuzz stress-journeys stress-tests clean

deps:
	./scripts/install-deps

build: deps
	cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DQVX_TESTS=OFF $(UNITY)
	cmake --build build/release -j $(JOBS)

run: build
	./build/release/app/qvx

test-build: deps
	cmake -S . -B build/asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="$(DEBUG_FLAGS)" -DCMAKE_C_FLAGS_DEBUG="$(DEBUG_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="-gz" -DQVX_SANITIZE=ON -DQVX_WERROR=ON $(UNITY)
	cmake --build build/asan -j $(JOBS)

test: test-build
	# The software GL renderer draws on the calling thread: its worker threads, still going down
	# when the leak check stops the process, crash the checker now and then. Four tests more than
	# cores: the journeys spend much of their time waiting for the screen (with two more, two cores
	# were idle a third of the time and the tests took 14 of a cold run's 28 minutes).
	cd build/asan && LP_NUM_THREADS=0 ctest --output-on-failure -j $$(( $(JOBS) + 4 )) --timeout 600

# The manual's pictures are the program as it is: the journeys that show its steps keep their
# screens (QVX_MANUAL_SHOTS), which are made small (at most 900 pixels, a palette) into docs/manual.
MANUAL_JOURNEYS := journey_help|journey_arcloop|journey_library|journey_sample_train|journey_reverse|journey_wizard
manual: test-build
	rm -rf build/manual-shots && mkdir -p build/manual-shots docs/manual/pictures
	cd build/asan && QVX_MANUAL_SHOTS=$(CURDIR)/build/manual-shots LP_NUM_THREADS=0 \
	  ctest -R 'qvx\.($(MANUAL_JOURNEYS))$$' --output-on-failure -j 3
	for f in build/manual-shots/*.png; do \
	  /usr/bin/convert "$$f" -fuzz 1% -trim +repage -resize '900x900>' -colors 128 "PNG8:docs/manual/pictures/$$(basename "$$f")" || exit 1; \
	done
	cmake --build build/asan --target qvx_manual

# ThreadSanitizer over the tests of threads sharing a document: only their program is built.
tsan: deps
	cmake -S . -B build/tsan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="$(DEBUG_FLAGS)" -DCMAKE_C_FLAGS_DEBUG="$(DEBUG_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="-gz" -DQVX_TSAN=ON $(UNITY)
	cmake --build build/tsan -j $(JOBS) --target app_thread_tests
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build/tsan/app/tests/threads/app_thread_tests

bench: deps
	cmake -S . -B build/bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DQVX_TESTS=OFF -DQVX_BENCH=ON $(UNITY)
	cmake --build build/bench -j $(JOBS)
	for b in $$(find build/bench/bench -type f -executable -name '*_bench' | sort); do echo "== $$b"; $$b; done

# Each libFuzzer target runs for FUZZ_SECONDS; needs clang. The leak check after each input ignores
# what system libraries keep for the life of the process.
FUZZ_SECONDS ?= 60
FUZZ_ENV := LSAN_OPTIONS=suppressions=$(CURDIR)/testsupport/fuzz-leaks.supp
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build/fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQVX_TESTS=OFF -DQVX_FUZZ=ON
	cmake --build build/fuzz -j $(JOBS)
	for f in $$(find build/fuzz -type f -executable -name '*_fuzz' | sort); do \
	  echo "== $$f"; mkdir -p build/fuzz/corpus/$$(basename $$f); \
	  seeds=$$(find . -path ./build -prune -o -type d -path "*/tests/regressions/$$(basename $$f)" -print); \
	  $(FUZZ_ENV) $$f -max_total_time=$(FUZZ_SECONDS) build/fuzz/corpus/$$(basename $$f) $$seeds || exit 1; done

# Every journey (or JOURNEYS="journey_view ...") STRESS_RUNS times on STRESS_CORES kept busy by a
# busy loop each, as a crowded two-core CI machine runs them; failures are kept with their screens.
# STRESS_CROWD=1 compiles on the other cores meanwhile, as a machine building beside the tests.
# Runs in the test build that `make test` configures.
STRESS_RUNS ?= 5
STRESS_CORES ?= 0,1
STRESS_CROWD ?=
stress-journeys:
	cmake --build build/asan -j $(JOBS)
	./scripts/stress-journeys -n $(STRESS_RUNS) -c $(STRESS_CORES) $(if $(STRESS_CROWD),--crowd) $(JOURNEYS)

# Every ctest entry that is not a journey, STRESS_RUNS runs of one ctest over them all, on the same
# crowded cores: what depends on how a program is started (under ctest) shows here too.
stress-tests:
	cmake --build build/asan -j $(JOBS)
	./scripts/stress-journeys --tests -n $(STRESS_RUNS) -c $(STRESS_CORES) $(if $(STRESS_CROWD),--crowd)

clean:
	rm -rf build
