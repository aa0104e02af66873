// Analyses over FIRRTL circuits (instance graph, instance info, ...).
