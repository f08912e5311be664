# The two set-up commands: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

PREFIX ?= /usr/local
UDEV_RULES_DIR ?= /etc/udev/rules.d
SUDO ?= $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps configure build run test bench fuzz sanitize format clean install install-udev-rules

all: build

deps:
	@BUILD_DIR=$(BUILD_DIR) scripts/install-deps

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	ninja -C $(BUILD_DIR) -j $(JOBS)

run: build
	@scripts/run-program $(BUILD_DIR)/bin/vantor

test: build
	ninja -C $(BUILD_DIR) -j $(JOBS) benchmarks
	@scripts/with-test-services scripts/run-tests $(BUILD_DIR) --output-on-failure -j $(JOBS)
	@JOBS=$(JOBS) scripts/run-toolkit-tsan
	@scripts/run-fuzzers

# The program into PREFIX (DESTDIR honoured): PREFIX/lib/vantor/, the link PREFIX/bin/vantor,
# the desktop entry and icons below PREFIX/share, the udev rules below PREFIX/lib/udev/rules.d.
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The udev rules where udev reads them, for a program run from this clone: the person at the
# seat may then open the keyboard (the hidraw nodes present now are updated at once). Run as
# root (sudo make install-udev-rules) it builds nothing when the rules are already written.
install-udev-rules:
	@test -f $(BUILD_DIR)/udev/70-vantor.rules || $(MAKE) build
	$(SUDO) install -D -m 0644 $(BUILD_DIR)/udev/70-vantor.rules $(UDEV_RULES_DIR)/70-vantor.rules
	$(SUDO) udevadm control --reload
	$(SUDO) udevadm trigger --action=change --subsystem-match=hidraw

bench: build
	ninja -C $(BUILD_DIR) -j $(JOBS) benchmarks
	@scripts/with-test-services scripts/run-benchmarks $(BUILD_DIR)/bench

fuzz: deps
	@FUZZ_SECONDS=$${FUZZ_SECONDS:-1800} scripts/run-fuzzers

# Every test program under AddressSanitizer + UBSan (build-asan) and the threaded folders'
# under ThreadSanitizer (build-tsan); suppressions in scripts/sanitizers/.
sanitize: deps
	@JOBS=$(JOBS) scripts/run-sanitizers

# The house style (.clang-format) applied in place to the sources, tests, benchmarks,
# fuzz targets and tools.
FORMAT_DIRS := base xml protocol tessel platform store device emulator keys lighting update app \
	tests bench fuzz tools
format: deps
	find $(wildcard $(FORMAT_DIRS)) \( -name '*.cpp' -o -name '*.h' \) -print0 \
	  | xargs -0 clang-format -i

clean:
	rm -rf $(BUILD_DIR) build-fuzz build-asan build-tsan build-tsan-toolkit
