// Generated circuits and annotation arrays at a fixed seed through every
// landed pass alone and through the whole road (fuzz/run.py lists them):
// nothing may crash, every failure reports an error, every success prints IR
// that parses and verifies again in the custom and the generic form.
// RUN: python3 %S/../../fuzz/run.py --opt norvex-opt --seed 1 \
// RUN:   --circuits 60 --annotations 130 --jobs 4 --timeout 60 \
// RUN:   --known %S/../../fuzz/known-faults.txt --quiet
