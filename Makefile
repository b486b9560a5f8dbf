# Set-up, build, run and test on Debian 12. `make run` and `make test` install what is missing.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench bench-startup bench-costadjustment bench-queries \
	clean format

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
# The query-window benchmark runs here on a book of 100 000 document lines
# (BENCH_QUERIES_ARGS); its default book of 1 000 000 lines takes a minute to generate
# on SQLite and four on PostgreSQL, which `make bench-queries` spends.
BENCH_ARGS ?=
BENCH_CLIENTS_ARGS ?=
BENCH_QUERIES_ARGS ?= --lines 100000 --goods 2000
BENCH_FSYNC ?= off
# The printing benchmark needs no database and runs once: BENCH_PRINTING_ARGS="--lines 20000".
BENCH_PRINTING_ARGS ?=
BENCH_RUN = $(BUILD_DIR)/bench/bench_numbering && $(BUILD_DIR)/bench/bench_posting $(BENCH_ARGS) \
	&& $(BUILD_DIR)/bench/bench_clients $(BENCH_CLIENTS_ARGS) && $(BUILD_DIR)/bench/bench_allocation \
	&& $(BUILD_DIR)/bench/bench_stocktaking \
	&& $(BUILD_DIR)/bench/bench_costadjustment $(BENCH_COSTADJUSTMENT_ARGS) \
	&& $(BUILD_DIR)/bench/bench_queries $(BENCH_QUERIES_ARGS)
bench: configure
	cmake --build $(BUILD_DIR) --target benchmarks -j $(JOBS)
	ORVEK_BENCH_ENGINE=sqlite sh -c '$(BENCH_RUN)'
	ORVEK_PG_FSYNC=$(BENCH_FSYNC) bash scripts/with-postgres.sh env ORVEK_BENCH_ENGINE=postgres sh -c '$(BENCH_RUN)'
	QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/bench/bench_printing $(BENCH_PRINTING_ARGS)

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

# Every query window's default open against the floor of reading its rows, in a book
# of 1 000 000 document lines, on both engines, alone; other options in
# BENCH_QUERIES_FULL_ARGS, e.g. `make bench-queries BENCH_QUERIES_FULL_ARGS="--runs 5"`.
BENCH_QUERIES_FULL_ARGS ?=
bench-queries: configure
	$(call bench_both,bench_queries,$(BUILD_DIR)/bench/bench_queries $(BENCH_QUERIES_FULL_ARGS))

format:
	find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR)
