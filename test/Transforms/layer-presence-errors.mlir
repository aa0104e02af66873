// Failures of layer specialisation: list elements that name no layer, a
// layer both enabled and disabled, and an instance left pointing at a
// module that the specialisation erases. The same diagnostics without
// threads.
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --pass-pipeline='builtin.module(firrtl.circuit(firrtl-specialize-layers))'
// RUN: norvex-opt %s --split-input-file --verify-diagnostics --mlir-disable-threading --pass-pipeline='builtin.module(firrtl.circuit(firrtl-specialize-layers))'

// expected-error @below {{unknown layer @A::@X}}
firrtl.circuit "UnknownEnable" attributes {enableLayers = [@A, @A::@X]} {
  firrtl.layer @A bind {}
  firrtl.module @UnknownEnable() {}
}

// -----

// expected-error @below {{unknown layer @Y}}
firrtl.circuit "UnknownDisable" attributes {enableLayers = [@A], disableLayers = [@Y]} {
  firrtl.layer @A bind {}
  firrtl.module @UnknownDisable() {}
}

// -----

// expected-error @below {{layer @A::@B both enabled and disabled}}
firrtl.circuit "Both" attributes {enableLayers = [@A::@B], disableLayers = [@A::@B]} {
  firrtl.layer @A bind {
    firrtl.layer @B bind {}
  }
  firrtl.module @Both() {}
}

// -----

// A module enabled under a disabled layer is erased; an instance of it
// outside every removed block would name nothing. Each such instance is
// reported, in module order; the one inside a block of the disabled layer
// goes with the block.
firrtl.circuit "Dangling" attributes {disableLayers = [@A]} {
  firrtl.layer @A bind {}
  firrtl.module @Dangling() {
    // expected-error @below {{'firrtl.instance' op instantiates @Gone, which layer specialization removes}}
    firrtl.instance "g" @Gone()
    firrtl.layerblock @A {
      firrtl.instance "fine" @Gone()
    }
  }
  firrtl.module private @Gone() layers [@A] {}
  firrtl.module private @Other() {
    // expected-error @below {{'firrtl.instance' op instantiates @Gone, which layer specialization removes}}
    firrtl.instance "g" @Gone()
  }
}
