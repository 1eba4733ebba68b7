// The host libraries are linked with the program, never loaded later, so
// their thread-locals can live in the initial TLS block: reached by an
// offset instead of a call to __tls_get_addr (a library's default) on every
// use. Never for code in the dlopened module.
#pragma once

#define ORN_STARTUP_TLS [[gnu::tls_model("initial-exec")]]
