#ifndef NORVEX_FIRRTL_CHIRRTLTYPES_TD
#define NORVEX_FIRRTL_CHIRRTLTYPES_TD

// CMemoryType and CMemoryPortType (included from CHIRRTL.td).

#endif
