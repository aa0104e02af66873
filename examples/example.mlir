// A small circuit: Top instantiates Child twice. It has no recursion, so
// firrtl-check-recursive-instantiation accepts it and prints it unchanged.
firrtl.circuit "Top" {
  firrtl.module @Top() {
    firrtl.instance "left" @Child()
    firrtl.instance "right" @Child()
  }
  firrtl.module private @Child() {}
}
