// The source of the targets that compile the precompiled headers (MivraTargets.cmake) and nothing
// else: its object file is never linked.
