# Set-up and everyday commands. Each target installs what is missing first.
JOBS ?= $(shell nproc)

.PHONY: deps play test test-asan test-clang fuzz bench build format clean screenshots

deps:
	bash tools/install-deps

build: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

play: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target robocity
	./build/release/src/app/robocity --assets assets

test: build
	ctest --preset dev -j $(JOBS)

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

test-clang: deps
	cmake --preset clang
	cmake --build --preset clang -j $(JOBS)
	ctest --preset clang -j $(JOBS)

# FUZZ_SECONDS per target (default 60); the targets are in fuzz/.
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	bash tools/run-fuzz $(FUZZ_SECONDS)

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target robocity_bench robocity_window_bench
	./build/release/bench/robocity_bench
	tests/window/run_windowed.sh ./build/release/bench/robocity_window_bench

# The README's pictures: the windowed model tests draw them on a virtual display.
SHOTS := body_robot city_street city3_harbour vehicle_screen
screenshots: build
	mkdir -p build/dev/screenshots docs/screenshots
	ROBOCITY_SHOTS_DIR=$(CURDIR)/build/dev/screenshots tests/window/run_windowed.sh \
		./build/dev/tests/window_tests --gtest_filter='ModelView.*'
	for s in $(SHOTS); do cp build/dev/screenshots/$$s.png docs/screenshots/; done

format:
	find src tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
