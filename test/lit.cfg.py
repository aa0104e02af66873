import os
import lit.formats

config.name = "NORVEX"
config.test_format = lit.formats.ShTest(True)
config.suffixes = [".mlir"]
config.test_source_root = os.path.dirname(__file__)
config.test_exec_root = os.path.join(config.norvex_obj_root, "test")
config.excludes = ["CMakeLists.txt", "lit.cfg.py", "lit.site.cfg.py.in"]

config.environment["PATH"] = os.pathsep.join(
    [config.norvex_tools_dir, config.llvm_tools_dir, config.environment.get("PATH", "")])
config.substitutions.append(("%norvex_lib", config.norvex_lib))
# A sanitizer build runs every tool with the runtime options it needs; the
# stock mlir-opt, not instrumented itself, gets the ASan runtime preloaded so
# that it can load the instrumented plugin.
mlir_opt = config.mlir_opt
if config.norvex_sanitize:
    config.environment["ASAN_OPTIONS"] = config.asan_options
    config.environment["UBSAN_OPTIONS"] = config.ubsan_options
    if config.asan_runtime:
        mlir_opt = "env LD_PRELOAD=%s %s" % (config.asan_runtime, mlir_opt)
config.substitutions.append(("%mlir_opt", mlir_opt))
# %limit_address_space caps a test's virtual memory at about 2 GB, so that a
# pass whose memory grows without bound fails the test instead of the
# machine. AddressSanitizer reserves terabytes of address space for its
# shadow memory up front, so a sanitizer build leaves the cap out.
config.substitutions.append(("%limit_address_space",
                             ":" if config.norvex_sanitize else "ulimit -v 2000000"))
if os.path.exists(config.mlir_opt):
    config.available_features.add("mlir-opt")

# %end-of-road: the whole-module passes that end the main road
# (scripts/main-road-end.txt), as elements of a builtin.module(...) pipeline
# after firrtl.circuit(%road). Substituted before %road, which it contains.
with open(os.path.join(os.path.dirname(__file__), "..", "scripts",
                       "main-road-end.txt")) as f:
    config.substitutions.append(("%end-of-road", ", ".join(
        line.strip() for line in f if line.strip() and not line.startswith("#"))))
# %road: the main road (scripts/main-road.txt) as the elements of a
# firrtl.circuit(...) pipeline, so tests of the whole road follow the list.
with open(os.path.join(os.path.dirname(__file__), "..", "scripts",
                       "main-road.txt")) as f:
    config.substitutions.append(("%road", ", ".join(
        line.strip() for line in f if line.strip() and not line.startswith("#"))))
