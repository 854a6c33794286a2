/* Who makes the program, in one place: the About box, the executable's version block and the
   packages take these. Plain C preprocessor text, so that resource compilers read it too. */
#ifndef VELMORA_MAKER_H
#define VELMORA_MAKER_H

#define VELMORA_MAKER "Velmora Software"
#define VELMORA_AUTHOR "the Velmora developers"
#define VELMORA_COPYRIGHT "Copyright \u00a9 2026 Velmora Software"
/* A name under .example, which belongs to no one (RFC 2606). */
#define VELMORA_HOST "velmora.example"

#endif
