<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <!-- Custom format of the benchmark: one HTML dictionary article per entry. The template for
       the source file's root lets xsltproc run the same stylesheet over all entries at once. -->
  <xsl:output method="html" indent="no"/>
  <xsl:template match="/termbase">
    <xsl:apply-templates select="conceptGrp"/>
  </xsl:template>
  <xsl:template match="conceptGrp">
    <div class="entry">
      <xsl:for-each select="languageGrp">
        <p class="{language/@type}">
          <b><xsl:value-of select="termGrp[1]/term"/></b>
          <xsl:for-each select="termGrp[position() &gt; 1]">, <i><xsl:value-of select="term"/></i></xsl:for-each>
          <xsl:for-each select="termGrp/descripGrp/descrip"> <span class="context"><xsl:value-of select="."/></span></xsl:for-each>
        </p>
      </xsl:for-each>
      <p class="definition"><xsl:value-of select="descripGrp/descrip[@type = 'Definition']"/></p>
    </div>
    <xsl:text>&#10;</xsl:text>
  </xsl:template>
</xsl:stylesheet>
