# The commands the project ships, once: each is an executable target (app/),
# an installed program with its manual page packaging/man/NAME.1, a
# WebAssembly module NAME.wasm of the page.  The Makefile and the page's
# build read this line as it stands: one set() on one line.
set(TARVEL_COMMANDS tarvel tarvel-diagram tarvel-table)
