// The web host of the maker's contact pages, a setting of the build
// (QUORLIN_CONTACT_HOST). The default lies under the reserved example domain,
// so an unconfigured build never sends anyone to a real site.
#pragma once

#ifndef QUORLIN_CONTACT_HOST
#define QUORLIN_CONTACT_HOST "quorlin.example.com"
#endif
