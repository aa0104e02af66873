/*
 * Defines a pass on the generated MemToRegOfVec base class whose runOnOperation has an empty body,
 * so running it leaves the operation untouched.
 */
#include "norvex/Dialect/FIRRTL/FIRRTLOps.h"
#include "norvex/Dialect/Emit/EmitDialect.h"
#include "norvex/Dialect/SV/SVDialect.h"
#include "norvex/Dialect/HW/HWDialect.h"
#include "norvex/Transforms/Passes.h"
namespace norvex {
namespace firrtl {
#define GEN_PASS_DEF_MEMTOREGOFVEC
#include "norvex/Transforms/Passes.h.inc"
} // namespace firrtl
} // namespace norvex
namespace {
struct B : norvex::firrtl::impl::MemToRegOfVecBase<B> { using MemToRegOfVecBase::MemToRegOfVecBase; void runOnOperation() override {} };
}
