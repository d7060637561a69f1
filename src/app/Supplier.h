#pragma once
// The supplier's addresses that the program shows: the edition guard's
// message and the about box's links. Set here for the shop's supplier.

// Host of the supplier's web site, shown as the address in messages and links.
inline constexpr const char* supplierWebAddress = "www.kavor.example";
// Path of the enquiry form on that site.
inline constexpr const char* supplierEnquiryPath = "/enquiry.htm";
