#ifndef NORVEX_FIRRTL_CHIRRTLOPS_TD
#define NORVEX_FIRRTL_CHIRRTLOPS_TD

// CombMemOp, SeqMemOp, MemoryPortOp, MemoryPortAccessOp, MemoryDebugPortOp
// (included from CHIRRTL.td).

#endif
