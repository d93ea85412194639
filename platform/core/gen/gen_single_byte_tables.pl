#!/usr/bin/perl
# Writes platform/core/single_byte_tables.cpp: the byte-to-Unicode tables of
# the NeXTSTEP and Symbol encodings, which iconv lacks, from Perl's Encode.
# Run from the repository's top folder:
#   perl platform/core/gen/gen_single_byte_tables.pl > platform/core/single_byte_tables.cpp
use strict;
use warnings;
use Encode qw(decode);

# Symbol is the Macintosh Symbol encoding; its text-variant tag (U+F87F)
# after three characters is dropped: the character stands alone.
my @tables = (['kNextStepToUnicode', 'nextstep'], ['kSymbolToUnicode', 'MacSymbol']);

print "// Byte-to-Unicode tables of the NeXTSTEP and Symbol encodings, written by\n";
print "// gen/gen_single_byte_tables.pl from Perl's Encode. Do not edit.\n\n";
print "#include \"single_byte_tables.h\"\n\nnamespace platform::core::detail {\n";
for my $t (@tables) {
    my ($name, $encoding) = @$t;
    print "\nconst char32_t ${name}[256] = {\n";
    for my $row (0 .. 31) {
        my @cells;
        for my $column (0 .. 7) {
            my $byte = $row * 8 + $column;
            my $text = decode($encoding, chr($byte), Encode::FB_QUIET);
            $text =~ s/\x{F87F}$//;
            push @cells, length($text) == 1 ? sprintf('0x%04X', ord($text)) : 'kUnmapped';
        }
        print '    ', join(', ', @cells), ",\n";
    }
    print "};\n";
}
print "\n}  // namespace platform::core::detail\n";
