<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <!-- What a complete export does, for xsltproc: every entry's XML, back to back. -->
  <xsl:output method="xml" omit-xml-declaration="yes"/>
  <xsl:template match="/termbase">
    <lxf><xsl:copy-of select="conceptGrp"/></lxf>
  </xsl:template>
</xsl:stylesheet>
