#ifndef NORVEX_DIALECT_FIRRTL_FIRRTLTOHWTYPES_H
#define NORVEX_DIALECT_FIRRTL_FIRRTLTOHWTYPES_H

#include "mlir/IR/Types.h"

namespace norvex {
namespace firrtl {

/// The hardware type of a FIRRTL type, looking through aliases and ignoring
/// const: UInt<w> and SInt<w> become the signless `iw` (i0 for zero width),
/// Reset and AsyncReset i1, Clock `!seq.Clock`, vectors `!hw.Array` and
/// bundles `!hw.Struct` of the lowered elements (flips dropped). Any other
/// type, or an uninferred width anywhere inside, gives null. The HW and Seq
/// dialects must be loaded in the type's context (a pass lists them among
/// its dependent dialects).
mlir::Type lowerType(mlir::Type type);

} // namespace firrtl
} // namespace norvex

#endif
