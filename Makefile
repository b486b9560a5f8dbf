# Set-up, build, run and test on Debian 12. `make run` and `make test` install what is missing.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench bench-startup bench-costadjustment clean format

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/src/app/orvek

test: build
	bash scripts/with-postgres.sh ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# Builds the benchmarks only, then runs them on SQLite and on a throwaway PostgreSQL
# server; e.g. `make bench BENCH_ARGS="--receipts 5000 --lines 20"` for a longer
# posting run, BENCH_CLIENTS_ARGS="--clients 8" for bench_clients, and
# `make bench BENCH_FSYNC=on` for a server that flushes every commit to the disk.
# The cost-adjustment benchmark generates a book of 1 000 000 delivery lines first
# (minutes on PostgreSQL); BENCH_COSTADJUSTMENT_ARGS="--lines 100000" makes it smaller.
BENCH_ARGS ?=
BENCH_CLIENTS_ARGS ?=
BENCH_FSYNC ?= off
BENCH_RUN = $(BUILD_DIR)/bench/bench_numbering && $(BUILD_DIR)/bench/bench_posting $(BENCH_ARGS) \
	&& $(BUILD_DIR)/bench/bench_clients $(BENCH_CLIENTS_ARGS) && $(BUILD_DIR)/bench/bench_allocation \
	&& $(BUILD_DIR)/bench/bench_stocktaking \
	&& $(BUILD_DIR)/bench/bench_costadjustment $(BENCH_COSTADJUSTMENT_ARGS)
bench: configure
	cmake --build $(BUILD_DIR) --target benchmarks -j $(JOBS)
	ORVEK_BENCH_ENGINE=sqlite sh -c '$(BENCH_RUN)'
	ORVEK_PG_FSYNC=$(BENCH_FSYNC) bash scripts/with-postgres.sh env ORVEK_BENCH_ENGINE=postgres sh -c '$(BENCH_RUN)'

# The program's start on a large book against an empty one, on both engines. The
# default book (100 000 goods, 1 000 000 receipt lines) takes minutes to generate,
# which is why `make bench` leaves it out; e.g.
# `make bench-startup BENCH_STARTUP_ARGS="--goods 20000 --doc-lines 100000"`.
# $(call bench_both,TARGET,COMMAND): builds the benchmark TARGET and runs COMMAND
# on SQLite, then on a throwaway PostgreSQL server.
define bench_both
	cmake --build $(BUILD_DIR) --target $(1) -j $(JOBS)
	ORVEK_BENCH_ENGINE=sqlite $(2)
	ORVEK_PG_FSYNC=$(BENCH_FSYNC) bash scripts/with-postgres.sh env ORVEK_BENCH_ENGINE=postgres $(2)
endef

BENCH_STARTUP_ARGS ?=
bench-startup: configure
	$(call bench_both,bench_startup,$(BUILD_DIR)/bench/bench_startup $(BENCH_STARTUP_ARGS))

# The audit of a cost-adjusting bill in a book of 1 000 000 delivery lines against
# its floor, on both engines, alone; e.g.
# `make bench-costadjustment BENCH_COSTADJUSTMENT_ARGS="--lines 100000 --goods 1000"`.
BENCH_COSTADJUSTMENT_ARGS ?=
bench-costadjustment: configure
	$(call bench_both,bench_costadjustment,$(BUILD_DIR)/bench/bench_costadjustment $(BENCH_COSTADJUSTMENT_ARGS))

format:
	find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR)
