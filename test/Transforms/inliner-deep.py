# Prints a circuit whose top instantiates a chain of N modules, each holding
# one instance of the next, the last holding a wire. With "inline" every link
# is inline-annotated; with "flatten" the top is annotated for flattening;
# "name" prints the declaration of the wire the chain ends in.
import sys

n, mode = int(sys.argv[1]), sys.argv[2]
if mode == "name":
    # The copied wire's declaration: one "c_" per link.
    print(f'= firrtl.wire "{"c_" * n}w" : !firrtl.UInt<1>')
    sys.exit(0)
inline = ' attributes {annotations = [{class = "firrtl.passes.InlineAnnotation"}]}'
flatten = ' attributes {annotations = [{class = "firrtl.transforms.FlattenAnnotation"}]}'
print('firrtl.circuit "Deep" {')
print(f'  firrtl.module @Deep(){flatten if mode == "flatten" else ""} {{')
print('    firrtl.instance "c" @M0()\n  }')
for i in range(n):
    body = (f'    firrtl.instance "c" @M{i + 1}()' if i + 1 < n
            else '    %w = firrtl.wire "w" : !firrtl.UInt<1>')
    print(f'  firrtl.module private @M{i}(){inline if mode == "inline" else ""} {{\n{body}\n  }}')
print('}')
