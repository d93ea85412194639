// The 256 gray and 256 RGBX raster operations and their tables, written
// by render/painters/gen/gen_rops.py: do not edit.

#include "render/painters/rops.h"

namespace render::painters {

namespace {

uint8_t GROP_BLACKNESS([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(0u);
}

uint8_t GROP_DPSoon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D | (P | S)));
}

uint8_t GROP_DPSona([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D & ~(P | S)));
}

uint8_t GROP_PSon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P | S));
}

uint8_t GROP_SDPona([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S & ~(D | P)));
}

uint8_t GROP_DPon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D | P));
}

uint8_t GROP_PDSxnon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P | ~(D ^ S)));
}

uint8_t GROP_PDSaon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P | (D & S)));
}

uint8_t GROP_SDPnaa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S & (D & ~P)));
}

uint8_t GROP_PDSxon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P | (D ^ S)));
}

uint8_t GROP_DPna([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(D & ~P);
}

uint8_t GROP_PSDnaon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P | (S & ~D)));
}

uint8_t GROP_SPna([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(S & ~P);
}

uint8_t GROP_PDSnaon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P | (D & ~S)));
}

uint8_t GROP_PDSonon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P | ~(D | S)));
}

uint8_t GROP_Pn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~P);
}

uint8_t GROP_PDSona([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P & ~(D | S)));
}

uint8_t GROP_DSon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D | S));
}

uint8_t GROP_SDPxnon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S | ~(D ^ P)));
}

uint8_t GROP_SDPaon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S | (D & P)));
}

uint8_t GROP_DPSxnon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D | ~(P ^ S)));
}

uint8_t GROP_DPSaon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D | (P & S)));
}

uint8_t GROP_PSDPSanaxx([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (S ^ (D & ~(P & S)))));
}

uint8_t GROP_SSPxDSxaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ ((S ^ P) & (D ^ S))));
}

uint8_t GROP_SPxPDxa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(((S ^ P) & (P ^ D)));
}

uint8_t GROP_SDPSanaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (D & ~(P & S))));
}

uint8_t GROP_PDSPaox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (D | (S & P))));
}

uint8_t GROP_SDPSxaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (D & (P ^ S))));
}

uint8_t GROP_PSDPaox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (S | (D & P))));
}

uint8_t GROP_DSPDxaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D ^ (S & (P ^ D))));
}

uint8_t GROP_PDSox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (D | S)));
}

uint8_t GROP_PDSoan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P & (D | S)));
}

uint8_t GROP_DPSnaa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D & (P & ~S)));
}

uint8_t GROP_SDPxon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S | (D ^ P)));
}

uint8_t GROP_DSna([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(D & ~S);
}

uint8_t GROP_SPDnaon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S | (P & ~D)));
}

uint8_t GROP_SPxDSxa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(((S ^ P) & (D ^ S)));
}

uint8_t GROP_PDSPanaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (D & ~(S & P))));
}

uint8_t GROP_SDPSaox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (D | (P & S))));
}

uint8_t GROP_SDPSxnox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (D | ~(P ^ S))));
}

uint8_t GROP_DPSxa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D & (P ^ S)));
}

uint8_t GROP_PSDPSaoxxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (S ^ (D | (P & S)))));
}

uint8_t GROP_DPSana([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D & ~(P & S)));
}

uint8_t GROP_SSPxPDxaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ ((S ^ P) & (P ^ D))));
}

uint8_t GROP_SPDSoax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (P & (D | S))));
}

uint8_t GROP_PSDnox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (S | ~D)));
}

uint8_t GROP_PSDPxox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (S | (D ^ P))));
}

uint8_t GROP_PSDnoan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P & (S | ~D)));
}

uint8_t GROP_PSna([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(P & ~S);
}

uint8_t GROP_SDPnaon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S | (D & ~P)));
}

uint8_t GROP_SDPSoox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (D | (P | S))));
}

uint8_t GROP_Sn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~S);
}

uint8_t GROP_SPDSaox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (P | (D & S))));
}

uint8_t GROP_SPDSxnox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (P | ~(D ^ S))));
}

uint8_t GROP_SDPox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (D | P)));
}

uint8_t GROP_SDPoan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S & (D | P)));
}

uint8_t GROP_PSDPoax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (S & (D | P))));
}

uint8_t GROP_SPDnox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (P | ~D)));
}

uint8_t GROP_SPDSxox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (P | (D ^ S))));
}

uint8_t GROP_SPDnoan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S & (P | ~D)));
}

uint8_t GROP_PSx([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(P ^ S);
}

uint8_t GROP_SPDSonox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (P | ~(D | S))));
}

uint8_t GROP_SPDSnaox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (P | (D & ~S))));
}

uint8_t GROP_PSan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P & S));
}

uint8_t GROP_PSDnaa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P & (S & ~D)));
}

uint8_t GROP_DPSxon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D | (P ^ S)));
}

uint8_t GROP_SDxPDxa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(((S ^ D) & (P ^ D)));
}

uint8_t GROP_SPDSanaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (P & ~(D & S))));
}

uint8_t GROP_SDna([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(S & ~D);
}

uint8_t GROP_DPSnaon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D | (P & ~S)));
}

uint8_t GROP_DSPDaox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (S | (P & D))));
}

uint8_t GROP_PSDPxaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (S & (D ^ P))));
}

uint8_t GROP_SDPxa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S & (D ^ P)));
}

uint8_t GROP_PDSPDaoxxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (D ^ (S | (P & D)))));
}

uint8_t GROP_DPSDoax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P & (S | D))));
}

uint8_t GROP_PDSnox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (D | ~S)));
}

uint8_t GROP_SDPana([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S & ~(D & P)));
}

uint8_t GROP_SSPxDSxoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ ((S ^ P) | (D ^ S))));
}

uint8_t GROP_PDSPxox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (D | (S ^ P))));
}

uint8_t GROP_PDSnoan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P & (D | ~S)));
}

uint8_t GROP_PDna([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(P & ~D);
}

uint8_t GROP_DSPnaon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D | (S & ~P)));
}

uint8_t GROP_DPSDaox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P | (S & D))));
}

uint8_t GROP_SPDSxaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (P & (D ^ S))));
}

uint8_t GROP_DPSonon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D | ~(P | S)));
}

uint8_t GROP_Dn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~D);
}

uint8_t GROP_DPSox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P | S)));
}

uint8_t GROP_DPSoan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D & (P | S)));
}

uint8_t GROP_PDSPoax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (D & (S | P))));
}

uint8_t GROP_DPSnox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P | ~S)));
}

uint8_t GROP_DPx([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(D ^ P);
}

uint8_t GROP_DPSDonox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P | ~(S | D))));
}

uint8_t GROP_DPSDxox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P | (S ^ D))));
}

uint8_t GROP_DPSnoan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D & (P | ~S)));
}

uint8_t GROP_DPSDnaox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P | (S & ~D))));
}

uint8_t GROP_DPan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D & P));
}

uint8_t GROP_PDSxa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P & (D ^ S)));
}

uint8_t GROP_DSPDSaoxxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D ^ (S ^ (P | (D & S)))));
}

uint8_t GROP_DSPDoax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (S & (P | D))));
}

uint8_t GROP_SDPnox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (D | ~P)));
}

uint8_t GROP_SDPSoax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (D & (P | S))));
}

uint8_t GROP_DSPnox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (S | ~P)));
}

uint8_t GROP_DSx([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(D ^ S);
}

uint8_t GROP_SDPSonox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (D | ~(P | S))));
}

uint8_t GROP_DSPDSonoxxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D ^ (S ^ (P | ~(D | S)))));
}

uint8_t GROP_PDSxxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (D ^ S)));
}

uint8_t GROP_DPSax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P & S)));
}

uint8_t GROP_PSDPSoaxxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (S ^ (D & (P | S)))));
}

uint8_t GROP_SDPax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (D & P)));
}

uint8_t GROP_PDSPDoaxxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (D ^ (S & (P | D)))));
}

uint8_t GROP_SDPSnoax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (D & (P | ~S))));
}

uint8_t GROP_PDSxnan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P & ~(D ^ S)));
}

uint8_t GROP_PDSana([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P & ~(D & S)));
}

uint8_t GROP_SSDxPDxaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ ((S ^ D) & (P ^ D))));
}

uint8_t GROP_SDPSxox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (D | (P ^ S))));
}

uint8_t GROP_SDPnoan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S & (D | ~P)));
}

uint8_t GROP_DSPDxox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (S | (P ^ D))));
}

uint8_t GROP_DSPnoan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D & (S | ~P)));
}

uint8_t GROP_SDPSnaox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (D | (P & ~S))));
}

uint8_t GROP_DSan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D & S));
}

uint8_t GROP_PDSax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (D & S)));
}

uint8_t GROP_DSPDSoaxxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D ^ (S ^ (P & (D | S)))));
}

uint8_t GROP_DPSDnoax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P & (S | ~D))));
}

uint8_t GROP_SDPxnan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S & ~(D ^ P)));
}

uint8_t GROP_SPDSnoax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (P & (D | ~S))));
}

uint8_t GROP_DPSxnan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D & ~(P ^ S)));
}

uint8_t GROP_SPxDSxo([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(((S ^ P) | (D ^ S)));
}

uint8_t GROP_DPSaan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D & (P & S)));
}

uint8_t GROP_DPSaa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D & (P & S)));
}

uint8_t GROP_SPxDSxon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~((S ^ P) | (D ^ S)));
}

uint8_t GROP_DPSxna([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D & ~(P ^ S)));
}

uint8_t GROP_SPDSnoaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (P & (D | ~S))));
}

uint8_t GROP_SDPxna([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S & ~(D ^ P)));
}

uint8_t GROP_PDSPnoaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (D & (S | ~P))));
}

uint8_t GROP_DSPDSoaxx([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (S ^ (P & (D | S)))));
}

uint8_t GROP_PDSaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (D & S)));
}

uint8_t GROP_DSa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(D & S);
}

uint8_t GROP_SDPSnaoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (D | (P & ~S))));
}

uint8_t GROP_DSPnoa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D & (S | ~P)));
}

uint8_t GROP_DSPDxoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D ^ (S | (P ^ D))));
}

uint8_t GROP_SDPnoa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S & (D | ~P)));
}

uint8_t GROP_SDPSxoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (D | (P ^ S))));
}

uint8_t GROP_SSDxPDxax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ ((S ^ D) & (P ^ D))));
}

uint8_t GROP_PDSanan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P & ~(D & S)));
}

uint8_t GROP_PDSxna([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P & ~(D ^ S)));
}

uint8_t GROP_SDPSnoaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (D & (P | ~S))));
}

uint8_t GROP_DPSDPoaxx([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P ^ (S & (D | P)))));
}

uint8_t GROP_SPDaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (P & D)));
}

uint8_t GROP_PSDPSoaxx([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (S ^ (D & (P | S)))));
}

uint8_t GROP_DPSaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D ^ (P & S)));
}

uint8_t GROP_DPSxx([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P ^ S)));
}

uint8_t GROP_PSDPSonoxx([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (S ^ (D | ~(P | S)))));
}

uint8_t GROP_SDPSonoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (D | ~(P | S))));
}

uint8_t GROP_DSxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D ^ S));
}

uint8_t GROP_DPSnax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P & ~S)));
}

uint8_t GROP_SDPSoaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (D & (P | S))));
}

uint8_t GROP_SPDnax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (P & ~D)));
}

uint8_t GROP_DSPDoaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D ^ (S & (P | D))));
}

uint8_t GROP_DSPDSaoxx([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (S ^ (P | (D & S)))));
}

uint8_t GROP_PDSxan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P & (D ^ S)));
}

uint8_t GROP_DPa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(D & P);
}

uint8_t GROP_PDSPnaoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (D | (S & ~P))));
}

uint8_t GROP_DPSnoa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D & (P | ~S)));
}

uint8_t GROP_DPSDxoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D ^ (P | (S ^ D))));
}

uint8_t GROP_PDSPonoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (D | ~(S | P))));
}

uint8_t GROP_PDxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ D));
}

uint8_t GROP_DSPnax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (S & ~P)));
}

uint8_t GROP_PDSPoaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (D & (S | P))));
}

uint8_t GROP_DPSoa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D & (P | S)));
}

uint8_t GROP_DPSoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D ^ (P | S)));
}

uint8_t GROP_D([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(D);
}

uint8_t GROP_DPSono([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D | ~(P | S)));
}

uint8_t GROP_SPDSxax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (P & (D ^ S))));
}

uint8_t GROP_DPSDaoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D ^ (P | (S & D))));
}

uint8_t GROP_DSPnao([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D | (S & ~P)));
}

uint8_t GROP_DPno([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(D | ~P);
}

uint8_t GROP_PDSnoa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P & (D | ~S)));
}

uint8_t GROP_PDSPxoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (D | (S ^ P))));
}

uint8_t GROP_SSPxDSxox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ ((S ^ P) | (D ^ S))));
}

uint8_t GROP_SDPanan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S & ~(D & P)));
}

uint8_t GROP_PSDnax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (S & ~D)));
}

uint8_t GROP_DPSDoaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D ^ (P & (S | D))));
}

uint8_t GROP_DPSDPaoxx([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P ^ (S | (D & P)))));
}

uint8_t GROP_SDPxan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S & (D ^ P)));
}

uint8_t GROP_PSDPxax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (S & (D ^ P))));
}

uint8_t GROP_DSPDaoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D ^ (S | (P & D))));
}

uint8_t GROP_DPSnao([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D | (P & ~S)));
}

uint8_t GROP_DSno([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(D | ~S);
}

uint8_t GROP_SPDSanax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (P & ~(D & S))));
}

uint8_t GROP_SDxPDxan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~((S ^ D) & (P ^ D)));
}

uint8_t GROP_DPSxo([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D | (P ^ S)));
}

uint8_t GROP_DPSano([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D | ~(P & S)));
}

uint8_t GROP_PSa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(P & S);
}

uint8_t GROP_SPDSnaoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (P | (D & ~S))));
}

uint8_t GROP_SPDSonoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (P | ~(D | S))));
}

uint8_t GROP_PSxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ S));
}

uint8_t GROP_SPDnoa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S & (P | ~D)));
}

uint8_t GROP_SPDSxoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (P | (D ^ S))));
}

uint8_t GROP_SDPnax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (D & ~P)));
}

uint8_t GROP_PSDPoaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (S & (D | P))));
}

uint8_t GROP_SDPoa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S & (D | P)));
}

uint8_t GROP_SPDoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (P | D)));
}

uint8_t GROP_DPSDxax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P & (S ^ D))));
}

uint8_t GROP_SPDSaoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (P | (D & S))));
}

uint8_t GROP_S([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(S);
}

uint8_t GROP_SDPono([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S | ~(D | P)));
}

uint8_t GROP_SDPnao([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S | (D & ~P)));
}

uint8_t GROP_SPno([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(S | ~P);
}

uint8_t GROP_PSDnoa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P & (S | ~D)));
}

uint8_t GROP_PSDPxoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (S | (D ^ P))));
}

uint8_t GROP_PDSnax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (D & ~S)));
}

uint8_t GROP_SPDSoaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (P & (D | S))));
}

uint8_t GROP_SSPxPDxax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ ((S ^ P) & (P ^ D))));
}

uint8_t GROP_DPSanan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D & ~(P & S)));
}

uint8_t GROP_PSDPSaoxx([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (S ^ (D | (P & S)))));
}

uint8_t GROP_DPSxan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D & (P ^ S)));
}

uint8_t GROP_PDSPxax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (D & (S ^ P))));
}

uint8_t GROP_SDPSaoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (D | (P & S))));
}

uint8_t GROP_DPSDanax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P & ~(S & D))));
}

uint8_t GROP_SPxDSxan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~((S ^ P) & (D ^ S)));
}

uint8_t GROP_SPDnao([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S | (P & ~D)));
}

uint8_t GROP_SDno([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(S | ~D);
}

uint8_t GROP_SDPxo([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S | (D ^ P)));
}

uint8_t GROP_SDPano([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S | ~(D & P)));
}

uint8_t GROP_PDSoa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P & (D | S)));
}

uint8_t GROP_PDSoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (D | S)));
}

uint8_t GROP_DSPDxax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (S & (P ^ D))));
}

uint8_t GROP_PSDPaoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (S | (D & P))));
}

uint8_t GROP_SDPSxax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (D & (P ^ S))));
}

uint8_t GROP_PDSPaoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (D | (S & P))));
}

uint8_t GROP_SDPSanax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (D & ~(P & S))));
}

uint8_t GROP_SPxPDxan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~((S ^ P) & (P ^ D)));
}

uint8_t GROP_SSPxDSxax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ ((S ^ P) & (D ^ S))));
}

uint8_t GROP_DSPDSanaxxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D ^ (S ^ (P & ~(D & S)))));
}

uint8_t GROP_DPSao([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D | (P & S)));
}

uint8_t GROP_DPSxno([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D | ~(P ^ S)));
}

uint8_t GROP_SDPao([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S | (D & P)));
}

uint8_t GROP_SDPxno([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S | ~(D ^ P)));
}

uint8_t GROP_DSo([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(D | S);
}

uint8_t GROP_SDPnoo([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S | (D | ~P)));
}

uint8_t GROP_P([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(P);
}

uint8_t GROP_PDSono([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P | ~(D | S)));
}

uint8_t GROP_PDSnao([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P | (D & ~S)));
}

uint8_t GROP_PSno([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(P | ~S);
}

uint8_t GROP_PSDnao([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P | (S & ~D)));
}

uint8_t GROP_PDno([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(P | ~D);
}

uint8_t GROP_PDSxo([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P | (D ^ S)));
}

uint8_t GROP_PDSano([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P | ~(D & S)));
}

uint8_t GROP_PDSao([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P | (D & S)));
}

uint8_t GROP_PDSxno([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P | ~(D ^ S)));
}

uint8_t GROP_DPo([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(D | P);
}

uint8_t GROP_DPSnoo([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D | (P | ~S)));
}

uint8_t GROP_PSo([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(P | S);
}

uint8_t GROP_PSDnoo([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P | (S | ~D)));
}

uint8_t GROP_DPSoo([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D | (P | S)));
}

uint8_t GROP_WHITENESS([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~0u);
}

uint32_t ROP_BLACKNESS([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((0u) & 0xFFFFFFu);
}

uint32_t ROP_DPSoon([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(D | (P | S))) & 0xFFFFFFu);
}

uint32_t ROP_DPSona([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D & ~(P | S))) & 0xFFFFFFu);
}

uint32_t ROP_PSon([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P | S)) & 0xFFFFFFu);
}

uint32_t ROP_SDPona([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S & ~(D | P))) & 0xFFFFFFu);
}

uint32_t ROP_DPon([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return ((P & 0xFFFFFFu) == 0u ? (D & 0xFF000000u) : A) | ((~(D | P)) & 0xFFFFFFu);
}

uint32_t ROP_PDSxnon([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P | ~(D ^ S))) & 0xFFFFFFu);
}

uint32_t ROP_PDSaon([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P | (D & S))) & 0xFFFFFFu);
}

uint32_t ROP_SDPnaa([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S & (D & ~P))) & 0xFFFFFFu);
}

uint32_t ROP_PDSxon([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P | (D ^ S))) & 0xFFFFFFu);
}

uint32_t ROP_DPna([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return ((P & 0xFFFFFFu) == 0u ? (D & 0xFF000000u) : A) | ((D & ~P) & 0xFFFFFFu);
}

uint32_t ROP_PSDnaon([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P | (S & ~D))) & 0xFFFFFFu);
}

uint32_t ROP_SPna([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((S & ~P) & 0xFFFFFFu);
}

uint32_t ROP_PDSnaon([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P | (D & ~S))) & 0xFFFFFFu);
}

uint32_t ROP_PDSonon([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P | ~(D | S))) & 0xFFFFFFu);
}

uint32_t ROP_Pn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~P) & 0xFFFFFFu);
}

uint32_t ROP_PDSona([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P & ~(D | S))) & 0xFFFFFFu);
}

uint32_t ROP_DSon([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return ((S & 0xFFFFFFu) == 0u ? (D & 0xFF000000u) : A) | ((~(D | S)) & 0xFFFFFFu);
}

uint32_t ROP_SDPxnon([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S | ~(D ^ P))) & 0xFFFFFFu);
}

uint32_t ROP_SDPaon([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S | (D & P))) & 0xFFFFFFu);
}

uint32_t ROP_DPSxnon([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(D | ~(P ^ S))) & 0xFFFFFFu);
}

uint32_t ROP_DPSaon([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return ((S & 0xFFFFFFu) == 0u ? (D & 0xFF000000u) : A) | ((~(D | (P & S))) & 0xFFFFFFu);
}

uint32_t ROP_PSDPSanaxx([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P ^ (S ^ (D & ~(P & S))))) & 0xFFFFFFu);
}

uint32_t ROP_SSPxDSxaxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S ^ ((S ^ P) & (D ^ S)))) & 0xFFFFFFu);
}

uint32_t ROP_SPxPDxa([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((((S ^ P) & (P ^ D))) & 0xFFFFFFu);
}

uint32_t ROP_SDPSanaxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S ^ (D & ~(P & S)))) & 0xFFFFFFu);
}

uint32_t ROP_PDSPaox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P ^ (D | (S & P)))) & 0xFFFFFFu);
}

uint32_t ROP_SDPSxaxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S ^ (D & (P ^ S)))) & 0xFFFFFFu);
}

uint32_t ROP_PSDPaox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P ^ (S | (D & P)))) & 0xFFFFFFu);
}

uint32_t ROP_DSPDxaxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return ((S & 0xFFFFFFu) == 0u ? (D & 0xFF000000u) : A) | ((~(D ^ (S & (P ^ D)))) & 0xFFFFFFu);
}

uint32_t ROP_PDSox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P ^ (D | S))) & 0xFFFFFFu);
}

uint32_t ROP_PDSoan([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P & (D | S))) & 0xFFFFFFu);
}

uint32_t ROP_DPSnaa([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D & (P & ~S))) & 0xFFFFFFu);
}

uint32_t ROP_SDPxon([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S | (D ^ P))) & 0xFFFFFFu);
}

uint32_t ROP_DSna([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return ((S & 0xFFFFFFu) == 0u ? (D & 0xFF000000u) : A) | ((D & ~S) & 0xFFFFFFu);
}

uint32_t ROP_SPDnaon([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S | (P & ~D))) & 0xFFFFFFu);
}

uint32_t ROP_SPxDSxa([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((((S ^ P) & (D ^ S))) & 0xFFFFFFu);
}

uint32_t ROP_PDSPanaxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P ^ (D & ~(S & P)))) & 0xFFFFFFu);
}

uint32_t ROP_SDPSaox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ (D | (P & S)))) & 0xFFFFFFu);
}

uint32_t ROP_SDPSxnox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ (D | ~(P ^ S)))) & 0xFFFFFFu);
}

uint32_t ROP_DPSxa([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D & (P ^ S))) & 0xFFFFFFu);
}

uint32_t ROP_PSDPSaoxxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P ^ (S ^ (D | (P & S))))) & 0xFFFFFFu);
}

uint32_t ROP_DPSana([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D & ~(P & S))) & 0xFFFFFFu);
}

uint32_t ROP_SSPxPDxaxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S ^ ((S ^ P) & (P ^ D)))) & 0xFFFFFFu);
}

uint32_t ROP_SPDSoax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ (P & (D | S)))) & 0xFFFFFFu);
}

uint32_t ROP_PSDnox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P ^ (S | ~D))) & 0xFFFFFFu);
}

uint32_t ROP_PSDPxox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P ^ (S | (D ^ P)))) & 0xFFFFFFu);
}

uint32_t ROP_PSDnoan([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P & (S | ~D))) & 0xFFFFFFu);
}

uint32_t ROP_PSna([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((P & ~S) & 0xFFFFFFu);
}

uint32_t ROP_SDPnaon([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S | (D & ~P))) & 0xFFFFFFu);
}

uint32_t ROP_SDPSoox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ (D | (P | S)))) & 0xFFFFFFu);
}

uint32_t ROP_Sn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~S) & 0xFFFFFFu);
}

uint32_t ROP_SPDSaox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ (P | (D & S)))) & 0xFFFFFFu);
}

uint32_t ROP_SPDSxnox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ (P | ~(D ^ S)))) & 0xFFFFFFu);
}

uint32_t ROP_SDPox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ (D | P))) & 0xFFFFFFu);
}

uint32_t ROP_SDPoan([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S & (D | P))) & 0xFFFFFFu);
}

uint32_t ROP_PSDPoax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P ^ (S & (D | P)))) & 0xFFFFFFu);
}

uint32_t ROP_SPDnox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ (P | ~D))) & 0xFFFFFFu);
}

uint32_t ROP_SPDSxox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ (P | (D ^ S)))) & 0xFFFFFFu);
}

uint32_t ROP_SPDnoan([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S & (P | ~D))) & 0xFFFFFFu);
}

uint32_t ROP_PSx([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((P ^ S) & 0xFFFFFFu);
}

uint32_t ROP_SPDSonox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ (P | ~(D | S)))) & 0xFFFFFFu);
}

uint32_t ROP_SPDSnaox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ (P | (D & ~S)))) & 0xFFFFFFu);
}

uint32_t ROP_PSan([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P & S)) & 0xFFFFFFu);
}

uint32_t ROP_PSDnaa([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P & (S & ~D))) & 0xFFFFFFu);
}

uint32_t ROP_DPSxon([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(D | (P ^ S))) & 0xFFFFFFu);
}

uint32_t ROP_SDxPDxa([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((((S ^ D) & (P ^ D))) & 0xFFFFFFu);
}

uint32_t ROP_SPDSanaxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S ^ (P & ~(D & S)))) & 0xFFFFFFu);
}

uint32_t ROP_SDna([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return ((S & 0xFFFFFFu) == 0xFFFFFFu ? (D & 0xFF000000u) : A) | ((S & ~D) & 0xFFFFFFu);
}

uint32_t ROP_DPSnaon([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(D | (P & ~S))) & 0xFFFFFFu);
}

uint32_t ROP_DSPDaox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D ^ (S | (P & D)))) & 0xFFFFFFu);
}

uint32_t ROP_PSDPxaxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return ((S & 0xFFFFFFu) == 0xFFFFFFu ? (D & 0xFF000000u) : A) | ((~(P ^ (S & (D ^ P)))) & 0xFFFFFFu);
}

uint32_t ROP_SDPxa([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S & (D ^ P))) & 0xFFFFFFu);
}

uint32_t ROP_PDSPDaoxxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P ^ (D ^ (S | (P & D))))) & 0xFFFFFFu);
}

uint32_t ROP_DPSDoax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D ^ (P & (S | D)))) & 0xFFFFFFu);
}

uint32_t ROP_PDSnox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P ^ (D | ~S))) & 0xFFFFFFu);
}

uint32_t ROP_SDPana([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S & ~(D & P))) & 0xFFFFFFu);
}

uint32_t ROP_SSPxDSxoxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S ^ ((S ^ P) | (D ^ S)))) & 0xFFFFFFu);
}

uint32_t ROP_PDSPxox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P ^ (D | (S ^ P)))) & 0xFFFFFFu);
}

uint32_t ROP_PDSnoan([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P & (D | ~S))) & 0xFFFFFFu);
}

uint32_t ROP_PDna([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return ((P & 0xFFFFFFu) == 0xFFFFFFu ? (D & 0xFF000000u) : A) | ((P & ~D) & 0xFFFFFFu);
}

uint32_t ROP_DSPnaon([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(D | (S & ~P))) & 0xFFFFFFu);
}

uint32_t ROP_DPSDaox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D ^ (P | (S & D)))) & 0xFFFFFFu);
}

uint32_t ROP_SPDSxaxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S ^ (P & (D ^ S)))) & 0xFFFFFFu);
}

uint32_t ROP_DPSonon([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(D | ~(P | S))) & 0xFFFFFFu);
}

uint32_t ROP_Dn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return (D & 0xFF000000u) | ((~D) & 0xFFFFFFu);
}

uint32_t ROP_DPSox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D ^ (P | S))) & 0xFFFFFFu);
}

uint32_t ROP_DPSoan([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(D & (P | S))) & 0xFFFFFFu);
}

uint32_t ROP_PDSPoax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P ^ (D & (S | P)))) & 0xFFFFFFu);
}

uint32_t ROP_DPSnox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D ^ (P | ~S))) & 0xFFFFFFu);
}

uint32_t ROP_DPx([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return (D & 0xFF000000u) | ((D ^ P) & 0xFFFFFFu);
}

uint32_t ROP_DPSDonox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D ^ (P | ~(S | D)))) & 0xFFFFFFu);
}

uint32_t ROP_DPSDxox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D ^ (P | (S ^ D)))) & 0xFFFFFFu);
}

uint32_t ROP_DPSnoan([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(D & (P | ~S))) & 0xFFFFFFu);
}

uint32_t ROP_DPSDnaox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D ^ (P | (S & ~D)))) & 0xFFFFFFu);
}

uint32_t ROP_DPan([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return ((P & 0xFFFFFFu) == 0xFFFFFFu ? (D & 0xFF000000u) : A) | ((~(D & P)) & 0xFFFFFFu);
}

uint32_t ROP_PDSxa([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P & (D ^ S))) & 0xFFFFFFu);
}

uint32_t ROP_DSPDSaoxxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(D ^ (S ^ (P | (D & S))))) & 0xFFFFFFu);
}

uint32_t ROP_DSPDoax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D ^ (S & (P | D)))) & 0xFFFFFFu);
}

uint32_t ROP_SDPnox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ (D | ~P))) & 0xFFFFFFu);
}

uint32_t ROP_SDPSoax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ (D & (P | S)))) & 0xFFFFFFu);
}

uint32_t ROP_DSPnox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D ^ (S | ~P))) & 0xFFFFFFu);
}

uint32_t ROP_DSx([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return (D & 0xFF000000u) | ((D ^ S) & 0xFFFFFFu);
}

uint32_t ROP_SDPSonox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ (D | ~(P | S)))) & 0xFFFFFFu);
}

uint32_t ROP_DSPDSonoxxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(D ^ (S ^ (P | ~(D | S))))) & 0xFFFFFFu);
}

uint32_t ROP_PDSxxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P ^ (D ^ S))) & 0xFFFFFFu);
}

uint32_t ROP_DPSax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D ^ (P & S))) & 0xFFFFFFu);
}

uint32_t ROP_PSDPSoaxxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P ^ (S ^ (D & (P | S))))) & 0xFFFFFFu);
}

uint32_t ROP_SDPax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ (D & P))) & 0xFFFFFFu);
}

uint32_t ROP_PDSPDoaxxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P ^ (D ^ (S & (P | D))))) & 0xFFFFFFu);
}

uint32_t ROP_SDPSnoax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ (D & (P | ~S)))) & 0xFFFFFFu);
}

uint32_t ROP_PDSxnan([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P & ~(D ^ S))) & 0xFFFFFFu);
}

uint32_t ROP_PDSana([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P & ~(D & S))) & 0xFFFFFFu);
}

uint32_t ROP_SSDxPDxaxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S ^ ((S ^ D) & (P ^ D)))) & 0xFFFFFFu);
}

uint32_t ROP_SDPSxox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ (D | (P ^ S)))) & 0xFFFFFFu);
}

uint32_t ROP_SDPnoan([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S & (D | ~P))) & 0xFFFFFFu);
}

uint32_t ROP_DSPDxox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D ^ (S | (P ^ D)))) & 0xFFFFFFu);
}

uint32_t ROP_DSPnoan([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(D & (S | ~P))) & 0xFFFFFFu);
}

uint32_t ROP_SDPSnaox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ (D | (P & ~S)))) & 0xFFFFFFu);
}

uint32_t ROP_DSan([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return ((S & 0xFFFFFFu) == 0xFFFFFFu ? (D & 0xFF000000u) : A) | ((~(D & S)) & 0xFFFFFFu);
}

uint32_t ROP_PDSax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P ^ (D & S))) & 0xFFFFFFu);
}

uint32_t ROP_DSPDSoaxxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(D ^ (S ^ (P & (D | S))))) & 0xFFFFFFu);
}

uint32_t ROP_DPSDnoax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D ^ (P & (S | ~D)))) & 0xFFFFFFu);
}

uint32_t ROP_SDPxnan([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S & ~(D ^ P))) & 0xFFFFFFu);
}

uint32_t ROP_SPDSnoax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ (P & (D | ~S)))) & 0xFFFFFFu);
}

uint32_t ROP_DPSxnan([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(D & ~(P ^ S))) & 0xFFFFFFu);
}

uint32_t ROP_SPxDSxo([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((((S ^ P) | (D ^ S))) & 0xFFFFFFu);
}

uint32_t ROP_DPSaan([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(D & (P & S))) & 0xFFFFFFu);
}

uint32_t ROP_DPSaa([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D & (P & S))) & 0xFFFFFFu);
}

uint32_t ROP_SPxDSxon([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~((S ^ P) | (D ^ S))) & 0xFFFFFFu);
}

uint32_t ROP_DPSxna([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D & ~(P ^ S))) & 0xFFFFFFu);
}

uint32_t ROP_SPDSnoaxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S ^ (P & (D | ~S)))) & 0xFFFFFFu);
}

uint32_t ROP_SDPxna([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S & ~(D ^ P))) & 0xFFFFFFu);
}

uint32_t ROP_PDSPnoaxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P ^ (D & (S | ~P)))) & 0xFFFFFFu);
}

uint32_t ROP_DSPDSoaxx([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D ^ (S ^ (P & (D | S))))) & 0xFFFFFFu);
}

uint32_t ROP_PDSaxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P ^ (D & S))) & 0xFFFFFFu);
}

uint32_t ROP_DSa([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return ((S & 0xFFFFFFu) == 0xFFFFFFu ? (D & 0xFF000000u) : A) | ((D & S) & 0xFFFFFFu);
}

uint32_t ROP_SDPSnaoxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S ^ (D | (P & ~S)))) & 0xFFFFFFu);
}

uint32_t ROP_DSPnoa([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D & (S | ~P))) & 0xFFFFFFu);
}

uint32_t ROP_DSPDxoxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(D ^ (S | (P ^ D)))) & 0xFFFFFFu);
}

uint32_t ROP_SDPnoa([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S & (D | ~P))) & 0xFFFFFFu);
}

uint32_t ROP_SDPSxoxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S ^ (D | (P ^ S)))) & 0xFFFFFFu);
}

uint32_t ROP_SSDxPDxax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ ((S ^ D) & (P ^ D)))) & 0xFFFFFFu);
}

uint32_t ROP_PDSanan([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P & ~(D & S))) & 0xFFFFFFu);
}

uint32_t ROP_PDSxna([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P & ~(D ^ S))) & 0xFFFFFFu);
}

uint32_t ROP_SDPSnoaxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S ^ (D & (P | ~S)))) & 0xFFFFFFu);
}

uint32_t ROP_DPSDPoaxx([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D ^ (P ^ (S & (D | P))))) & 0xFFFFFFu);
}

uint32_t ROP_SPDaxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S ^ (P & D))) & 0xFFFFFFu);
}

uint32_t ROP_PSDPSoaxx([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P ^ (S ^ (D & (P | S))))) & 0xFFFFFFu);
}

uint32_t ROP_DPSaxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(D ^ (P & S))) & 0xFFFFFFu);
}

uint32_t ROP_DPSxx([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D ^ (P ^ S))) & 0xFFFFFFu);
}

uint32_t ROP_PSDPSonoxx([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P ^ (S ^ (D | ~(P | S))))) & 0xFFFFFFu);
}

uint32_t ROP_SDPSonoxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S ^ (D | ~(P | S)))) & 0xFFFFFFu);
}

uint32_t ROP_DSxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return (D & 0xFF000000u) | ((~(D ^ S)) & 0xFFFFFFu);
}

uint32_t ROP_DPSnax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D ^ (P & ~S))) & 0xFFFFFFu);
}

uint32_t ROP_SDPSoaxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S ^ (D & (P | S)))) & 0xFFFFFFu);
}

uint32_t ROP_SPDnax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ (P & ~D))) & 0xFFFFFFu);
}

uint32_t ROP_DSPDoaxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(D ^ (S & (P | D)))) & 0xFFFFFFu);
}

uint32_t ROP_DSPDSaoxx([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D ^ (S ^ (P | (D & S))))) & 0xFFFFFFu);
}

uint32_t ROP_PDSxan([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P & (D ^ S))) & 0xFFFFFFu);
}

uint32_t ROP_DPa([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return ((P & 0xFFFFFFu) == 0xFFFFFFu ? (D & 0xFF000000u) : A) | ((D & P) & 0xFFFFFFu);
}

uint32_t ROP_PDSPnaoxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P ^ (D | (S & ~P)))) & 0xFFFFFFu);
}

uint32_t ROP_DPSnoa([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D & (P | ~S))) & 0xFFFFFFu);
}

uint32_t ROP_DPSDxoxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(D ^ (P | (S ^ D)))) & 0xFFFFFFu);
}

uint32_t ROP_PDSPonoxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P ^ (D | ~(S | P)))) & 0xFFFFFFu);
}

uint32_t ROP_PDxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return (D & 0xFF000000u) | ((~(P ^ D)) & 0xFFFFFFu);
}

uint32_t ROP_DSPnax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D ^ (S & ~P))) & 0xFFFFFFu);
}

uint32_t ROP_PDSPoaxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P ^ (D & (S | P)))) & 0xFFFFFFu);
}

uint32_t ROP_DPSoa([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D & (P | S))) & 0xFFFFFFu);
}

uint32_t ROP_DPSoxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(D ^ (P | S))) & 0xFFFFFFu);
}

uint32_t ROP_D([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return (D & 0xFF000000u) | ((D) & 0xFFFFFFu);
}

uint32_t ROP_DPSono([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D | ~(P | S))) & 0xFFFFFFu);
}

uint32_t ROP_SPDSxax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ (P & (D ^ S)))) & 0xFFFFFFu);
}

uint32_t ROP_DPSDaoxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(D ^ (P | (S & D)))) & 0xFFFFFFu);
}

uint32_t ROP_DSPnao([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D | (S & ~P))) & 0xFFFFFFu);
}

uint32_t ROP_DPno([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return ((P & 0xFFFFFFu) == 0xFFFFFFu ? (D & 0xFF000000u) : A) | ((D | ~P) & 0xFFFFFFu);
}

uint32_t ROP_PDSnoa([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P & (D | ~S))) & 0xFFFFFFu);
}

uint32_t ROP_PDSPxoxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P ^ (D | (S ^ P)))) & 0xFFFFFFu);
}

uint32_t ROP_SSPxDSxox([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ ((S ^ P) | (D ^ S)))) & 0xFFFFFFu);
}

uint32_t ROP_SDPanan([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S & ~(D & P))) & 0xFFFFFFu);
}

uint32_t ROP_PSDnax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P ^ (S & ~D))) & 0xFFFFFFu);
}

uint32_t ROP_DPSDoaxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(D ^ (P & (S | D)))) & 0xFFFFFFu);
}

uint32_t ROP_DPSDPaoxx([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D ^ (P ^ (S | (D & P))))) & 0xFFFFFFu);
}

uint32_t ROP_SDPxan([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S & (D ^ P))) & 0xFFFFFFu);
}

uint32_t ROP_PSDPxax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return ((S & 0xFFFFFFu) == 0xFFFFFFu ? (D & 0xFF000000u) : A) | (((P ^ (S & (D ^ P)))) & 0xFFFFFFu);
}

uint32_t ROP_DSPDaoxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(D ^ (S | (P & D)))) & 0xFFFFFFu);
}

uint32_t ROP_DPSnao([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D | (P & ~S))) & 0xFFFFFFu);
}

uint32_t ROP_DSno([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return ((S & 0xFFFFFFu) == 0xFFFFFFu ? (D & 0xFF000000u) : A) | ((D | ~S) & 0xFFFFFFu);
}

uint32_t ROP_SPDSanax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ (P & ~(D & S)))) & 0xFFFFFFu);
}

uint32_t ROP_SDxPDxan([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~((S ^ D) & (P ^ D))) & 0xFFFFFFu);
}

uint32_t ROP_DPSxo([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D | (P ^ S))) & 0xFFFFFFu);
}

uint32_t ROP_DPSano([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D | ~(P & S))) & 0xFFFFFFu);
}

uint32_t ROP_PSa([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((P & S) & 0xFFFFFFu);
}

uint32_t ROP_SPDSnaoxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S ^ (P | (D & ~S)))) & 0xFFFFFFu);
}

uint32_t ROP_SPDSonoxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S ^ (P | ~(D | S)))) & 0xFFFFFFu);
}

uint32_t ROP_PSxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P ^ S)) & 0xFFFFFFu);
}

uint32_t ROP_SPDnoa([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S & (P | ~D))) & 0xFFFFFFu);
}

uint32_t ROP_SPDSxoxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S ^ (P | (D ^ S)))) & 0xFFFFFFu);
}

uint32_t ROP_SDPnax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ (D & ~P))) & 0xFFFFFFu);
}

uint32_t ROP_PSDPoaxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P ^ (S & (D | P)))) & 0xFFFFFFu);
}

uint32_t ROP_SDPoa([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S & (D | P))) & 0xFFFFFFu);
}

uint32_t ROP_SPDoxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S ^ (P | D))) & 0xFFFFFFu);
}

uint32_t ROP_DPSDxax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D ^ (P & (S ^ D)))) & 0xFFFFFFu);
}

uint32_t ROP_SPDSaoxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S ^ (P | (D & S)))) & 0xFFFFFFu);
}

uint32_t ROP_S([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((S) & 0xFFFFFFu);
}

uint32_t ROP_SDPono([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S | ~(D | P))) & 0xFFFFFFu);
}

uint32_t ROP_SDPnao([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S | (D & ~P))) & 0xFFFFFFu);
}

uint32_t ROP_SPno([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((S | ~P) & 0xFFFFFFu);
}

uint32_t ROP_PSDnoa([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P & (S | ~D))) & 0xFFFFFFu);
}

uint32_t ROP_PSDPxoxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P ^ (S | (D ^ P)))) & 0xFFFFFFu);
}

uint32_t ROP_PDSnax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P ^ (D & ~S))) & 0xFFFFFFu);
}

uint32_t ROP_SPDSoaxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S ^ (P & (D | S)))) & 0xFFFFFFu);
}

uint32_t ROP_SSPxPDxax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ ((S ^ P) & (P ^ D)))) & 0xFFFFFFu);
}

uint32_t ROP_DPSanan([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(D & ~(P & S))) & 0xFFFFFFu);
}

uint32_t ROP_PSDPSaoxx([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P ^ (S ^ (D | (P & S))))) & 0xFFFFFFu);
}

uint32_t ROP_DPSxan([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(D & (P ^ S))) & 0xFFFFFFu);
}

uint32_t ROP_PDSPxax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P ^ (D & (S ^ P)))) & 0xFFFFFFu);
}

uint32_t ROP_SDPSaoxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(S ^ (D | (P & S)))) & 0xFFFFFFu);
}

uint32_t ROP_DPSDanax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D ^ (P & ~(S & D)))) & 0xFFFFFFu);
}

uint32_t ROP_SPxDSxan([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~((S ^ P) & (D ^ S))) & 0xFFFFFFu);
}

uint32_t ROP_SPDnao([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S | (P & ~D))) & 0xFFFFFFu);
}

uint32_t ROP_SDno([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return ((S & 0xFFFFFFu) == 0u ? (D & 0xFF000000u) : A) | ((S | ~D) & 0xFFFFFFu);
}

uint32_t ROP_SDPxo([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S | (D ^ P))) & 0xFFFFFFu);
}

uint32_t ROP_SDPano([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S | ~(D & P))) & 0xFFFFFFu);
}

uint32_t ROP_PDSoa([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P & (D | S))) & 0xFFFFFFu);
}

uint32_t ROP_PDSoxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P ^ (D | S))) & 0xFFFFFFu);
}

uint32_t ROP_DSPDxax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return ((S & 0xFFFFFFu) == 0u ? (D & 0xFF000000u) : A) | (((D ^ (S & (P ^ D)))) & 0xFFFFFFu);
}

uint32_t ROP_PSDPaoxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P ^ (S | (D & P)))) & 0xFFFFFFu);
}

uint32_t ROP_SDPSxax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ (D & (P ^ S)))) & 0xFFFFFFu);
}

uint32_t ROP_PDSPaoxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(P ^ (D | (S & P)))) & 0xFFFFFFu);
}

uint32_t ROP_SDPSanax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ (D & ~(P & S)))) & 0xFFFFFFu);
}

uint32_t ROP_SPxPDxan([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~((S ^ P) & (P ^ D))) & 0xFFFFFFu);
}

uint32_t ROP_SSPxDSxax([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S ^ ((S ^ P) & (D ^ S)))) & 0xFFFFFFu);
}

uint32_t ROP_DSPDSanaxxn([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~(D ^ (S ^ (P & ~(D & S))))) & 0xFFFFFFu);
}

uint32_t ROP_DPSao([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return ((S & 0xFFFFFFu) == 0u ? (D & 0xFF000000u) : A) | (((D | (P & S))) & 0xFFFFFFu);
}

uint32_t ROP_DPSxno([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D | ~(P ^ S))) & 0xFFFFFFu);
}

uint32_t ROP_SDPao([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S | (D & P))) & 0xFFFFFFu);
}

uint32_t ROP_SDPxno([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S | ~(D ^ P))) & 0xFFFFFFu);
}

uint32_t ROP_DSo([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return ((S & 0xFFFFFFu) == 0u ? (D & 0xFF000000u) : A) | ((D | S) & 0xFFFFFFu);
}

uint32_t ROP_SDPnoo([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((S | (D | ~P))) & 0xFFFFFFu);
}

uint32_t ROP_P([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((P) & 0xFFFFFFu);
}

uint32_t ROP_PDSono([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P | ~(D | S))) & 0xFFFFFFu);
}

uint32_t ROP_PDSnao([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P | (D & ~S))) & 0xFFFFFFu);
}

uint32_t ROP_PSno([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((P | ~S) & 0xFFFFFFu);
}

uint32_t ROP_PSDnao([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P | (S & ~D))) & 0xFFFFFFu);
}

uint32_t ROP_PDno([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return ((P & 0xFFFFFFu) == 0u ? (D & 0xFF000000u) : A) | ((P | ~D) & 0xFFFFFFu);
}

uint32_t ROP_PDSxo([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P | (D ^ S))) & 0xFFFFFFu);
}

uint32_t ROP_PDSano([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P | ~(D & S))) & 0xFFFFFFu);
}

uint32_t ROP_PDSao([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P | (D & S))) & 0xFFFFFFu);
}

uint32_t ROP_PDSxno([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P | ~(D ^ S))) & 0xFFFFFFu);
}

uint32_t ROP_DPo([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return ((P & 0xFFFFFFu) == 0u ? (D & 0xFF000000u) : A) | ((D | P) & 0xFFFFFFu);
}

uint32_t ROP_DPSnoo([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D | (P | ~S))) & 0xFFFFFFu);
}

uint32_t ROP_PSo([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((P | S) & 0xFFFFFFu);
}

uint32_t ROP_PSDnoo([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((P | (S | ~D))) & 0xFFFFFFu);
}

uint32_t ROP_DPSoo([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | (((D | (P | S))) & 0xFFFFFFu);
}

uint32_t ROP_WHITENESS([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, [[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)
{
    return A | ((~0u) & 0xFFFFFFu);
}

}  // namespace

const GrayRop graylogicalFuncTable[256] = {
    GROP_BLACKNESS,
    GROP_DPSoon,
    GROP_DPSona,
    GROP_PSon,
    GROP_SDPona,
    GROP_DPon,
    GROP_PDSxnon,
    GROP_PDSaon,
    GROP_SDPnaa,
    GROP_PDSxon,
    GROP_DPna,
    GROP_PSDnaon,
    GROP_SPna,
    GROP_PDSnaon,
    GROP_PDSonon,
    GROP_Pn,
    GROP_PDSona,
    GROP_DSon,
    GROP_SDPxnon,
    GROP_SDPaon,
    GROP_DPSxnon,
    GROP_DPSaon,
    GROP_PSDPSanaxx,
    GROP_SSPxDSxaxn,
    GROP_SPxPDxa,
    GROP_SDPSanaxn,
    GROP_PDSPaox,
    GROP_SDPSxaxn,
    GROP_PSDPaox,
    GROP_DSPDxaxn,
    GROP_PDSox,
    GROP_PDSoan,
    GROP_DPSnaa,
    GROP_SDPxon,
    GROP_DSna,
    GROP_SPDnaon,
    GROP_SPxDSxa,
    GROP_PDSPanaxn,
    GROP_SDPSaox,
    GROP_SDPSxnox,
    GROP_DPSxa,
    GROP_PSDPSaoxxn,
    GROP_DPSana,
    GROP_SSPxPDxaxn,
    GROP_SPDSoax,
    GROP_PSDnox,
    GROP_PSDPxox,
    GROP_PSDnoan,
    GROP_PSna,
    GROP_SDPnaon,
    GROP_SDPSoox,
    GROP_Sn,
    GROP_SPDSaox,
    GROP_SPDSxnox,
    GROP_SDPox,
    GROP_SDPoan,
    GROP_PSDPoax,
    GROP_SPDnox,
    GROP_SPDSxox,
    GROP_SPDnoan,
    GROP_PSx,
    GROP_SPDSonox,
    GROP_SPDSnaox,
    GROP_PSan,
    GROP_PSDnaa,
    GROP_DPSxon,
    GROP_SDxPDxa,
    GROP_SPDSanaxn,
    GROP_SDna,
    GROP_DPSnaon,
    GROP_DSPDaox,
    GROP_PSDPxaxn,
    GROP_SDPxa,
    GROP_PDSPDaoxxn,
    GROP_DPSDoax,
    GROP_PDSnox,
    GROP_SDPana,
    GROP_SSPxDSxoxn,
    GROP_PDSPxox,
    GROP_PDSnoan,
    GROP_PDna,
    GROP_DSPnaon,
    GROP_DPSDaox,
    GROP_SPDSxaxn,
    GROP_DPSonon,
    GROP_Dn,
    GROP_DPSox,
    GROP_DPSoan,
    GROP_PDSPoax,
    GROP_DPSnox,
    GROP_DPx,
    GROP_DPSDonox,
    GROP_DPSDxox,
    GROP_DPSnoan,
    GROP_DPSDnaox,
    GROP_DPan,
    GROP_PDSxa,
    GROP_DSPDSaoxxn,
    GROP_DSPDoax,
    GROP_SDPnox,
    GROP_SDPSoax,
    GROP_DSPnox,
    GROP_DSx,
    GROP_SDPSonox,
    GROP_DSPDSonoxxn,
    GROP_PDSxxn,
    GROP_DPSax,
    GROP_PSDPSoaxxn,
    GROP_SDPax,
    GROP_PDSPDoaxxn,
    GROP_SDPSnoax,
    GROP_PDSxnan,
    GROP_PDSana,
    GROP_SSDxPDxaxn,
    GROP_SDPSxox,
    GROP_SDPnoan,
    GROP_DSPDxox,
    GROP_DSPnoan,
    GROP_SDPSnaox,
    GROP_DSan,
    GROP_PDSax,
    GROP_DSPDSoaxxn,
    GROP_DPSDnoax,
    GROP_SDPxnan,
    GROP_SPDSnoax,
    GROP_DPSxnan,
    GROP_SPxDSxo,
    GROP_DPSaan,
    GROP_DPSaa,
    GROP_SPxDSxon,
    GROP_DPSxna,
    GROP_SPDSnoaxn,
    GROP_SDPxna,
    GROP_PDSPnoaxn,
    GROP_DSPDSoaxx,
    GROP_PDSaxn,
    GROP_DSa,
    GROP_SDPSnaoxn,
    GROP_DSPnoa,
    GROP_DSPDxoxn,
    GROP_SDPnoa,
    GROP_SDPSxoxn,
    GROP_SSDxPDxax,
    GROP_PDSanan,
    GROP_PDSxna,
    GROP_SDPSnoaxn,
    GROP_DPSDPoaxx,
    GROP_SPDaxn,
    GROP_PSDPSoaxx,
    GROP_DPSaxn,
    GROP_DPSxx,
    GROP_PSDPSonoxx,
    GROP_SDPSonoxn,
    GROP_DSxn,
    GROP_DPSnax,
    GROP_SDPSoaxn,
    GROP_SPDnax,
    GROP_DSPDoaxn,
    GROP_DSPDSaoxx,
    GROP_PDSxan,
    GROP_DPa,
    GROP_PDSPnaoxn,
    GROP_DPSnoa,
    GROP_DPSDxoxn,
    GROP_PDSPonoxn,
    GROP_PDxn,
    GROP_DSPnax,
    GROP_PDSPoaxn,
    GROP_DPSoa,
    GROP_DPSoxn,
    GROP_D,
    GROP_DPSono,
    GROP_SPDSxax,
    GROP_DPSDaoxn,
    GROP_DSPnao,
    GROP_DPno,
    GROP_PDSnoa,
    GROP_PDSPxoxn,
    GROP_SSPxDSxox,
    GROP_SDPanan,
    GROP_PSDnax,
    GROP_DPSDoaxn,
    GROP_DPSDPaoxx,
    GROP_SDPxan,
    GROP_PSDPxax,
    GROP_DSPDaoxn,
    GROP_DPSnao,
    GROP_DSno,
    GROP_SPDSanax,
    GROP_SDxPDxan,
    GROP_DPSxo,
    GROP_DPSano,
    GROP_PSa,
    GROP_SPDSnaoxn,
    GROP_SPDSonoxn,
    GROP_PSxn,
    GROP_SPDnoa,
    GROP_SPDSxoxn,
    GROP_SDPnax,
    GROP_PSDPoaxn,
    GROP_SDPoa,
    GROP_SPDoxn,
    GROP_DPSDxax,
    GROP_SPDSaoxn,
    GROP_S,
    GROP_SDPono,
    GROP_SDPnao,
    GROP_SPno,
    GROP_PSDnoa,
    GROP_PSDPxoxn,
    GROP_PDSnax,
    GROP_SPDSoaxn,
    GROP_SSPxPDxax,
    GROP_DPSanan,
    GROP_PSDPSaoxx,
    GROP_DPSxan,
    GROP_PDSPxax,
    GROP_SDPSaoxn,
    GROP_DPSDanax,
    GROP_SPxDSxan,
    GROP_SPDnao,
    GROP_SDno,
    GROP_SDPxo,
    GROP_SDPano,
    GROP_PDSoa,
    GROP_PDSoxn,
    GROP_DSPDxax,
    GROP_PSDPaoxn,
    GROP_SDPSxax,
    GROP_PDSPaoxn,
    GROP_SDPSanax,
    GROP_SPxPDxan,
    GROP_SSPxDSxax,
    GROP_DSPDSanaxxn,
    GROP_DPSao,
    GROP_DPSxno,
    GROP_SDPao,
    GROP_SDPxno,
    GROP_DSo,
    GROP_SDPnoo,
    GROP_P,
    GROP_PDSono,
    GROP_PDSnao,
    GROP_PSno,
    GROP_PSDnao,
    GROP_PDno,
    GROP_PDSxo,
    GROP_PDSano,
    GROP_PDSao,
    GROP_PDSxno,
    GROP_DPo,
    GROP_DPSnoo,
    GROP_PSo,
    GROP_PSDnoo,
    GROP_DPSoo,
    GROP_WHITENESS,
};

const ColourRop logicalFuncTable[256] = {
    ROP_BLACKNESS,
    ROP_DPSoon,
    ROP_DPSona,
    ROP_PSon,
    ROP_SDPona,
    ROP_DPon,
    ROP_PDSxnon,
    ROP_PDSaon,
    ROP_SDPnaa,
    ROP_PDSxon,
    ROP_DPna,
    ROP_PSDnaon,
    ROP_SPna,
    ROP_PDSnaon,
    ROP_PDSonon,
    ROP_Pn,
    ROP_PDSona,
    ROP_DSon,
    ROP_SDPxnon,
    ROP_SDPaon,
    ROP_DPSxnon,
    ROP_DPSaon,
    ROP_PSDPSanaxx,
    ROP_SSPxDSxaxn,
    ROP_SPxPDxa,
    ROP_SDPSanaxn,
    ROP_PDSPaox,
    ROP_SDPSxaxn,
    ROP_PSDPaox,
    ROP_DSPDxaxn,
    ROP_PDSox,
    ROP_PDSoan,
    ROP_DPSnaa,
    ROP_SDPxon,
    ROP_DSna,
    ROP_SPDnaon,
    ROP_SPxDSxa,
    ROP_PDSPanaxn,
    ROP_SDPSaox,
    ROP_SDPSxnox,
    ROP_DPSxa,
    ROP_PSDPSaoxxn,
    ROP_DPSana,
    ROP_SSPxPDxaxn,
    ROP_SPDSoax,
    ROP_PSDnox,
    ROP_PSDPxox,
    ROP_PSDnoan,
    ROP_PSna,
    ROP_SDPnaon,
    ROP_SDPSoox,
    ROP_Sn,
    ROP_SPDSaox,
    ROP_SPDSxnox,
    ROP_SDPox,
    ROP_SDPoan,
    ROP_PSDPoax,
    ROP_SPDnox,
    ROP_SPDSxox,
    ROP_SPDnoan,
    ROP_PSx,
    ROP_SPDSonox,
    ROP_SPDSnaox,
    ROP_PSan,
    ROP_PSDnaa,
    ROP_DPSxon,
    ROP_SDxPDxa,
    ROP_SPDSanaxn,
    ROP_SDna,
    ROP_DPSnaon,
    ROP_DSPDaox,
    ROP_PSDPxaxn,
    ROP_SDPxa,
    ROP_PDSPDaoxxn,
    ROP_DPSDoax,
    ROP_PDSnox,
    ROP_SDPana,
    ROP_SSPxDSxoxn,
    ROP_PDSPxox,
    ROP_PDSnoan,
    ROP_PDna,
    ROP_DSPnaon,
    ROP_DPSDaox,
    ROP_SPDSxaxn,
    ROP_DPSonon,
    ROP_Dn,
    ROP_DPSox,
    ROP_DPSoan,
    ROP_PDSPoax,
    ROP_DPSnox,
    ROP_DPx,
    ROP_DPSDonox,
    ROP_DPSDxox,
    ROP_DPSnoan,
    ROP_DPSDnaox,
    ROP_DPan,
    ROP_PDSxa,
    ROP_DSPDSaoxxn,
    ROP_DSPDoax,
    ROP_SDPnox,
    ROP_SDPSoax,
    ROP_DSPnox,
    ROP_DSx,
    ROP_SDPSonox,
    ROP_DSPDSonoxxn,
    ROP_PDSxxn,
    ROP_DPSax,
    ROP_PSDPSoaxxn,
    ROP_SDPax,
    ROP_PDSPDoaxxn,
    ROP_SDPSnoax,
    ROP_PDSxnan,
    ROP_PDSana,
    ROP_SSDxPDxaxn,
    ROP_SDPSxox,
    ROP_SDPnoan,
    ROP_DSPDxox,
    ROP_DSPnoan,
    ROP_SDPSnaox,
    ROP_DSan,
    ROP_PDSax,
    ROP_DSPDSoaxxn,
    ROP_DPSDnoax,
    ROP_SDPxnan,
    ROP_SPDSnoax,
    ROP_DPSxnan,
    ROP_SPxDSxo,
    ROP_DPSaan,
    ROP_DPSaa,
    ROP_SPxDSxon,
    ROP_DPSxna,
    ROP_SPDSnoaxn,
    ROP_SDPxna,
    ROP_PDSPnoaxn,
    ROP_DSPDSoaxx,
    ROP_PDSaxn,
    ROP_DSa,
    ROP_SDPSnaoxn,
    ROP_DSPnoa,
    ROP_DSPDxoxn,
    ROP_SDPnoa,
    ROP_SDPSxoxn,
    ROP_SSDxPDxax,
    ROP_PDSanan,
    ROP_PDSxna,
    ROP_SDPSnoaxn,
    ROP_DPSDPoaxx,
    ROP_SPDaxn,
    ROP_PSDPSoaxx,
    ROP_DPSaxn,
    ROP_DPSxx,
    ROP_PSDPSonoxx,
    ROP_SDPSonoxn,
    ROP_DSxn,
    ROP_DPSnax,
    ROP_SDPSoaxn,
    ROP_SPDnax,
    ROP_DSPDoaxn,
    ROP_DSPDSaoxx,
    ROP_PDSxan,
    ROP_DPa,
    ROP_PDSPnaoxn,
    ROP_DPSnoa,
    ROP_DPSDxoxn,
    ROP_PDSPonoxn,
    ROP_PDxn,
    ROP_DSPnax,
    ROP_PDSPoaxn,
    ROP_DPSoa,
    ROP_DPSoxn,
    ROP_D,
    ROP_DPSono,
    ROP_SPDSxax,
    ROP_DPSDaoxn,
    ROP_DSPnao,
    ROP_DPno,
    ROP_PDSnoa,
    ROP_PDSPxoxn,
    ROP_SSPxDSxox,
    ROP_SDPanan,
    ROP_PSDnax,
    ROP_DPSDoaxn,
    ROP_DPSDPaoxx,
    ROP_SDPxan,
    ROP_PSDPxax,
    ROP_DSPDaoxn,
    ROP_DPSnao,
    ROP_DSno,
    ROP_SPDSanax,
    ROP_SDxPDxan,
    ROP_DPSxo,
    ROP_DPSano,
    ROP_PSa,
    ROP_SPDSnaoxn,
    ROP_SPDSonoxn,
    ROP_PSxn,
    ROP_SPDnoa,
    ROP_SPDSxoxn,
    ROP_SDPnax,
    ROP_PSDPoaxn,
    ROP_SDPoa,
    ROP_SPDoxn,
    ROP_DPSDxax,
    ROP_SPDSaoxn,
    ROP_S,
    ROP_SDPono,
    ROP_SDPnao,
    ROP_SPno,
    ROP_PSDnoa,
    ROP_PSDPxoxn,
    ROP_PDSnax,
    ROP_SPDSoaxn,
    ROP_SSPxPDxax,
    ROP_DPSanan,
    ROP_PSDPSaoxx,
    ROP_DPSxan,
    ROP_PDSPxax,
    ROP_SDPSaoxn,
    ROP_DPSDanax,
    ROP_SPxDSxan,
    ROP_SPDnao,
    ROP_SDno,
    ROP_SDPxo,
    ROP_SDPano,
    ROP_PDSoa,
    ROP_PDSoxn,
    ROP_DSPDxax,
    ROP_PSDPaoxn,
    ROP_SDPSxax,
    ROP_PDSPaoxn,
    ROP_SDPSanax,
    ROP_SPxPDxan,
    ROP_SSPxDSxax,
    ROP_DSPDSanaxxn,
    ROP_DPSao,
    ROP_DPSxno,
    ROP_SDPao,
    ROP_SDPxno,
    ROP_DSo,
    ROP_SDPnoo,
    ROP_P,
    ROP_PDSono,
    ROP_PDSnao,
    ROP_PSno,
    ROP_PSDnao,
    ROP_PDno,
    ROP_PDSxo,
    ROP_PDSano,
    ROP_PDSao,
    ROP_PDSxno,
    ROP_DPo,
    ROP_DPSnoo,
    ROP_PSo,
    ROP_PSDnoo,
    ROP_DPSoo,
    ROP_WHITENESS,
};

}  // namespace render::painters
