// The 256 one-bit raster operations of the mono band spread and their
// table, written by render/painters/gen/gen_rops.py: do not edit.

#include "render/mono/spread_rops.h"

namespace render::mono {

namespace {

uint8_t ROP_BLACKNESS([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(0u);
}

uint8_t ROP_DPSoon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D | (P | S)));
}

uint8_t ROP_DPSona([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D & ~(P | S)));
}

uint8_t ROP_PSon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P | S));
}

uint8_t ROP_SDPona([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S & ~(D | P)));
}

uint8_t ROP_DPon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D | P));
}

uint8_t ROP_PDSxnon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P | ~(D ^ S)));
}

uint8_t ROP_PDSaon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P | (D & S)));
}

uint8_t ROP_SDPnaa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S & (D & ~P)));
}

uint8_t ROP_PDSxon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P | (D ^ S)));
}

uint8_t ROP_DPna([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(D & ~P);
}

uint8_t ROP_PSDnaon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P | (S & ~D)));
}

uint8_t ROP_SPna([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(S & ~P);
}

uint8_t ROP_PDSnaon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P | (D & ~S)));
}

uint8_t ROP_PDSonon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P | ~(D | S)));
}

uint8_t ROP_Pn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~P);
}

uint8_t ROP_PDSona([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P & ~(D | S)));
}

uint8_t ROP_DSon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D | S));
}

uint8_t ROP_SDPxnon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S | ~(D ^ P)));
}

uint8_t ROP_SDPaon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S | (D & P)));
}

uint8_t ROP_DPSxnon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D | ~(P ^ S)));
}

uint8_t ROP_DPSaon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D | (P & S)));
}

uint8_t ROP_PSDPSanaxx([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (S ^ (D & ~(P & S)))));
}

uint8_t ROP_SSPxDSxaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ ((S ^ P) & (D ^ S))));
}

uint8_t ROP_SPxPDxa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(((S ^ P) & (P ^ D)));
}

uint8_t ROP_SDPSanaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (D & ~(P & S))));
}

uint8_t ROP_PDSPaox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (D | (S & P))));
}

uint8_t ROP_SDPSxaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (D & (P ^ S))));
}

uint8_t ROP_PSDPaox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (S | (D & P))));
}

uint8_t ROP_DSPDxaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D ^ (S & (P ^ D))));
}

uint8_t ROP_PDSox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (D | S)));
}

uint8_t ROP_PDSoan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P & (D | S)));
}

uint8_t ROP_DPSnaa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D & (P & ~S)));
}

uint8_t ROP_SDPxon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S | (D ^ P)));
}

uint8_t ROP_DSna([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(D & ~S);
}

uint8_t ROP_SPDnaon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S | (P & ~D)));
}

uint8_t ROP_SPxDSxa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(((S ^ P) & (D ^ S)));
}

uint8_t ROP_PDSPanaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (D & ~(S & P))));
}

uint8_t ROP_SDPSaox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (D | (P & S))));
}

uint8_t ROP_SDPSxnox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (D | ~(P ^ S))));
}

uint8_t ROP_DPSxa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D & (P ^ S)));
}

uint8_t ROP_PSDPSaoxxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (S ^ (D | (P & S)))));
}

uint8_t ROP_DPSana([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D & ~(P & S)));
}

uint8_t ROP_SSPxPDxaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ ((S ^ P) & (P ^ D))));
}

uint8_t ROP_SPDSoax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (P & (D | S))));
}

uint8_t ROP_PSDnox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (S | ~D)));
}

uint8_t ROP_PSDPxox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (S | (D ^ P))));
}

uint8_t ROP_PSDnoan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P & (S | ~D)));
}

uint8_t ROP_PSna([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(P & ~S);
}

uint8_t ROP_SDPnaon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S | (D & ~P)));
}

uint8_t ROP_SDPSoox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (D | (P | S))));
}

uint8_t ROP_Sn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~S);
}

uint8_t ROP_SPDSaox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (P | (D & S))));
}

uint8_t ROP_SPDSxnox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (P | ~(D ^ S))));
}

uint8_t ROP_SDPox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (D | P)));
}

uint8_t ROP_SDPoan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S & (D | P)));
}

uint8_t ROP_PSDPoax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (S & (D | P))));
}

uint8_t ROP_SPDnox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (P | ~D)));
}

uint8_t ROP_SPDSxox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (P | (D ^ S))));
}

uint8_t ROP_SPDnoan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S & (P | ~D)));
}

uint8_t ROP_PSx([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(P ^ S);
}

uint8_t ROP_SPDSonox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (P | ~(D | S))));
}

uint8_t ROP_SPDSnaox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (P | (D & ~S))));
}

uint8_t ROP_PSan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P & S));
}

uint8_t ROP_PSDnaa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P & (S & ~D)));
}

uint8_t ROP_DPSxon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D | (P ^ S)));
}

uint8_t ROP_SDxPDxa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(((S ^ D) & (P ^ D)));
}

uint8_t ROP_SPDSanaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (P & ~(D & S))));
}

uint8_t ROP_SDna([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(S & ~D);
}

uint8_t ROP_DPSnaon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D | (P & ~S)));
}

uint8_t ROP_DSPDaox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (S | (P & D))));
}

uint8_t ROP_PSDPxaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (S & (D ^ P))));
}

uint8_t ROP_SDPxa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S & (D ^ P)));
}

uint8_t ROP_PDSPDaoxxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (D ^ (S | (P & D)))));
}

uint8_t ROP_DPSDoax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P & (S | D))));
}

uint8_t ROP_PDSnox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (D | ~S)));
}

uint8_t ROP_SDPana([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S & ~(D & P)));
}

uint8_t ROP_SSPxDSxoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ ((S ^ P) | (D ^ S))));
}

uint8_t ROP_PDSPxox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (D | (S ^ P))));
}

uint8_t ROP_PDSnoan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P & (D | ~S)));
}

uint8_t ROP_PDna([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(P & ~D);
}

uint8_t ROP_DSPnaon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D | (S & ~P)));
}

uint8_t ROP_DPSDaox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P | (S & D))));
}

uint8_t ROP_SPDSxaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (P & (D ^ S))));
}

uint8_t ROP_DPSonon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D | ~(P | S)));
}

uint8_t ROP_Dn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~D);
}

uint8_t ROP_DPSox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P | S)));
}

uint8_t ROP_DPSoan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D & (P | S)));
}

uint8_t ROP_PDSPoax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (D & (S | P))));
}

uint8_t ROP_DPSnox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P | ~S)));
}

uint8_t ROP_DPx([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(D ^ P);
}

uint8_t ROP_DPSDonox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P | ~(S | D))));
}

uint8_t ROP_DPSDxox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P | (S ^ D))));
}

uint8_t ROP_DPSnoan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D & (P | ~S)));
}

uint8_t ROP_DPSDnaox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P | (S & ~D))));
}

uint8_t ROP_DPan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D & P));
}

uint8_t ROP_PDSxa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P & (D ^ S)));
}

uint8_t ROP_DSPDSaoxxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D ^ (S ^ (P | (D & S)))));
}

uint8_t ROP_DSPDoax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (S & (P | D))));
}

uint8_t ROP_SDPnox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (D | ~P)));
}

uint8_t ROP_SDPSoax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (D & (P | S))));
}

uint8_t ROP_DSPnox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (S | ~P)));
}

uint8_t ROP_DSx([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(D ^ S);
}

uint8_t ROP_SDPSonox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (D | ~(P | S))));
}

uint8_t ROP_DSPDSonoxxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D ^ (S ^ (P | ~(D | S)))));
}

uint8_t ROP_PDSxxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (D ^ S)));
}

uint8_t ROP_DPSax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P & S)));
}

uint8_t ROP_PSDPSoaxxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (S ^ (D & (P | S)))));
}

uint8_t ROP_SDPax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (D & P)));
}

uint8_t ROP_PDSPDoaxxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (D ^ (S & (P | D)))));
}

uint8_t ROP_SDPSnoax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (D & (P | ~S))));
}

uint8_t ROP_PDSxnan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P & ~(D ^ S)));
}

uint8_t ROP_PDSana([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P & ~(D & S)));
}

uint8_t ROP_SSDxPDxaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ ((S ^ D) & (P ^ D))));
}

uint8_t ROP_SDPSxox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (D | (P ^ S))));
}

uint8_t ROP_SDPnoan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S & (D | ~P)));
}

uint8_t ROP_DSPDxox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (S | (P ^ D))));
}

uint8_t ROP_DSPnoan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D & (S | ~P)));
}

uint8_t ROP_SDPSnaox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (D | (P & ~S))));
}

uint8_t ROP_DSan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D & S));
}

uint8_t ROP_PDSax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (D & S)));
}

uint8_t ROP_DSPDSoaxxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D ^ (S ^ (P & (D | S)))));
}

uint8_t ROP_DPSDnoax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P & (S | ~D))));
}

uint8_t ROP_SDPxnan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S & ~(D ^ P)));
}

uint8_t ROP_SPDSnoax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (P & (D | ~S))));
}

uint8_t ROP_DPSxnan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D & ~(P ^ S)));
}

uint8_t ROP_SPxDSxo([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(((S ^ P) | (D ^ S)));
}

uint8_t ROP_DPSaan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D & (P & S)));
}

uint8_t ROP_DPSaa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D & (P & S)));
}

uint8_t ROP_SPxDSxon([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~((S ^ P) | (D ^ S)));
}

uint8_t ROP_DPSxna([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D & ~(P ^ S)));
}

uint8_t ROP_SPDSnoaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (P & (D | ~S))));
}

uint8_t ROP_SDPxna([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S & ~(D ^ P)));
}

uint8_t ROP_PDSPnoaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (D & (S | ~P))));
}

uint8_t ROP_DSPDSoaxx([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (S ^ (P & (D | S)))));
}

uint8_t ROP_PDSaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (D & S)));
}

uint8_t ROP_DSa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(D & S);
}

uint8_t ROP_SDPSnaoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (D | (P & ~S))));
}

uint8_t ROP_DSPnoa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D & (S | ~P)));
}

uint8_t ROP_DSPDxoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D ^ (S | (P ^ D))));
}

uint8_t ROP_SDPnoa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S & (D | ~P)));
}

uint8_t ROP_SDPSxoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (D | (P ^ S))));
}

uint8_t ROP_SSDxPDxax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ ((S ^ D) & (P ^ D))));
}

uint8_t ROP_PDSanan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P & ~(D & S)));
}

uint8_t ROP_PDSxna([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P & ~(D ^ S)));
}

uint8_t ROP_SDPSnoaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (D & (P | ~S))));
}

uint8_t ROP_DPSDPoaxx([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P ^ (S & (D | P)))));
}

uint8_t ROP_SPDaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (P & D)));
}

uint8_t ROP_PSDPSoaxx([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (S ^ (D & (P | S)))));
}

uint8_t ROP_DPSaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D ^ (P & S)));
}

uint8_t ROP_DPSxx([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P ^ S)));
}

uint8_t ROP_PSDPSonoxx([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (S ^ (D | ~(P | S)))));
}

uint8_t ROP_SDPSonoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (D | ~(P | S))));
}

uint8_t ROP_DSxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D ^ S));
}

uint8_t ROP_DPSnax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P & ~S)));
}

uint8_t ROP_SDPSoaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (D & (P | S))));
}

uint8_t ROP_SPDnax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (P & ~D)));
}

uint8_t ROP_DSPDoaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D ^ (S & (P | D))));
}

uint8_t ROP_DSPDSaoxx([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (S ^ (P | (D & S)))));
}

uint8_t ROP_PDSxan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P & (D ^ S)));
}

uint8_t ROP_DPa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(D & P);
}

uint8_t ROP_PDSPnaoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (D | (S & ~P))));
}

uint8_t ROP_DPSnoa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D & (P | ~S)));
}

uint8_t ROP_DPSDxoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D ^ (P | (S ^ D))));
}

uint8_t ROP_PDSPonoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (D | ~(S | P))));
}

uint8_t ROP_PDxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ D));
}

uint8_t ROP_DSPnax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (S & ~P)));
}

uint8_t ROP_PDSPoaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (D & (S | P))));
}

uint8_t ROP_DPSoa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D & (P | S)));
}

uint8_t ROP_DPSoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D ^ (P | S)));
}

uint8_t ROP_D([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(D);
}

uint8_t ROP_DPSono([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D | ~(P | S)));
}

uint8_t ROP_SPDSxax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (P & (D ^ S))));
}

uint8_t ROP_DPSDaoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D ^ (P | (S & D))));
}

uint8_t ROP_DSPnao([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D | (S & ~P)));
}

uint8_t ROP_DPno([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(D | ~P);
}

uint8_t ROP_PDSnoa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P & (D | ~S)));
}

uint8_t ROP_PDSPxoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (D | (S ^ P))));
}

uint8_t ROP_SSPxDSxox([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ ((S ^ P) | (D ^ S))));
}

uint8_t ROP_SDPanan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S & ~(D & P)));
}

uint8_t ROP_PSDnax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (S & ~D)));
}

uint8_t ROP_DPSDoaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D ^ (P & (S | D))));
}

uint8_t ROP_DPSDPaoxx([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P ^ (S | (D & P)))));
}

uint8_t ROP_SDPxan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S & (D ^ P)));
}

uint8_t ROP_PSDPxax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (S & (D ^ P))));
}

uint8_t ROP_DSPDaoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D ^ (S | (P & D))));
}

uint8_t ROP_DPSnao([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D | (P & ~S)));
}

uint8_t ROP_DSno([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(D | ~S);
}

uint8_t ROP_SPDSanax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (P & ~(D & S))));
}

uint8_t ROP_SDxPDxan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~((S ^ D) & (P ^ D)));
}

uint8_t ROP_DPSxo([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D | (P ^ S)));
}

uint8_t ROP_DPSano([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D | ~(P & S)));
}

uint8_t ROP_PSa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(P & S);
}

uint8_t ROP_SPDSnaoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (P | (D & ~S))));
}

uint8_t ROP_SPDSonoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (P | ~(D | S))));
}

uint8_t ROP_PSxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ S));
}

uint8_t ROP_SPDnoa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S & (P | ~D)));
}

uint8_t ROP_SPDSxoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (P | (D ^ S))));
}

uint8_t ROP_SDPnax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (D & ~P)));
}

uint8_t ROP_PSDPoaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (S & (D | P))));
}

uint8_t ROP_SDPoa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S & (D | P)));
}

uint8_t ROP_SPDoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (P | D)));
}

uint8_t ROP_DPSDxax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P & (S ^ D))));
}

uint8_t ROP_SPDSaoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (P | (D & S))));
}

uint8_t ROP_S([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(S);
}

uint8_t ROP_SDPono([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S | ~(D | P)));
}

uint8_t ROP_SDPnao([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S | (D & ~P)));
}

uint8_t ROP_SPno([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(S | ~P);
}

uint8_t ROP_PSDnoa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P & (S | ~D)));
}

uint8_t ROP_PSDPxoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (S | (D ^ P))));
}

uint8_t ROP_PDSnax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (D & ~S)));
}

uint8_t ROP_SPDSoaxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (P & (D | S))));
}

uint8_t ROP_SSPxPDxax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ ((S ^ P) & (P ^ D))));
}

uint8_t ROP_DPSanan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D & ~(P & S)));
}

uint8_t ROP_PSDPSaoxx([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (S ^ (D | (P & S)))));
}

uint8_t ROP_DPSxan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D & (P ^ S)));
}

uint8_t ROP_PDSPxax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P ^ (D & (S ^ P))));
}

uint8_t ROP_SDPSaoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(S ^ (D | (P & S))));
}

uint8_t ROP_DPSDanax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (P & ~(S & D))));
}

uint8_t ROP_SPxDSxan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~((S ^ P) & (D ^ S)));
}

uint8_t ROP_SPDnao([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S | (P & ~D)));
}

uint8_t ROP_SDno([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(S | ~D);
}

uint8_t ROP_SDPxo([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S | (D ^ P)));
}

uint8_t ROP_SDPano([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S | ~(D & P)));
}

uint8_t ROP_PDSoa([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P & (D | S)));
}

uint8_t ROP_PDSoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (D | S)));
}

uint8_t ROP_DSPDxax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D ^ (S & (P ^ D))));
}

uint8_t ROP_PSDPaoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (S | (D & P))));
}

uint8_t ROP_SDPSxax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (D & (P ^ S))));
}

uint8_t ROP_PDSPaoxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(P ^ (D | (S & P))));
}

uint8_t ROP_SDPSanax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ (D & ~(P & S))));
}

uint8_t ROP_SPxPDxan([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~((S ^ P) & (P ^ D)));
}

uint8_t ROP_SSPxDSxax([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S ^ ((S ^ P) & (D ^ S))));
}

uint8_t ROP_DSPDSanaxxn([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~(D ^ (S ^ (P & ~(D & S)))));
}

uint8_t ROP_DPSao([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D | (P & S)));
}

uint8_t ROP_DPSxno([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D | ~(P ^ S)));
}

uint8_t ROP_SDPao([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S | (D & P)));
}

uint8_t ROP_SDPxno([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S | ~(D ^ P)));
}

uint8_t ROP_DSo([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(D | S);
}

uint8_t ROP_SDPnoo([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((S | (D | ~P)));
}

uint8_t ROP_P([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(P);
}

uint8_t ROP_PDSono([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P | ~(D | S)));
}

uint8_t ROP_PDSnao([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P | (D & ~S)));
}

uint8_t ROP_PSno([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(P | ~S);
}

uint8_t ROP_PSDnao([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P | (S & ~D)));
}

uint8_t ROP_PDno([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(P | ~D);
}

uint8_t ROP_PDSxo([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P | (D ^ S)));
}

uint8_t ROP_PDSano([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P | ~(D & S)));
}

uint8_t ROP_PDSao([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P | (D & S)));
}

uint8_t ROP_PDSxno([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P | ~(D ^ S)));
}

uint8_t ROP_DPo([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(D | P);
}

uint8_t ROP_DPSnoo([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D | (P | ~S)));
}

uint8_t ROP_PSo([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(P | S);
}

uint8_t ROP_PSDnoo([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((P | (S | ~D)));
}

uint8_t ROP_DPSoo([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>((D | (P | S)));
}

uint8_t ROP_WHITENESS([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)
{
    return static_cast<uint8_t>(~0u);
}

}  // namespace

const GrayRop logicalFuncTable[256] = {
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

}  // namespace render::mono
